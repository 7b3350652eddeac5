#!/usr/bin/env python3
"""Checks the libraries' links and includes against the layer table.

    scripts/check_layers.py [--table cmake/Layers.cmake] [--sources FILE] GRAPH.dot
    scripts/check_layers.py [--table cmake/Layers.cmake] --build BUILD-DIR [--cmake CMAKE]

GRAPH.dot is what `cmake --graphviz=GRAPH.dot` writes for a configured tree; with --build the
graph of that tree is written afresh (the tree's configure step runs again) and checked.
Refused: a library missing from the table, a link from a lower layer to a higher one, libraries
that reach each other through their links (a cycle), and a source or header of a library that
includes a header of a higher layer's library. The libraries' sources are read from the list the
configure step writes (layers/sources.txt of the build tree, beside the graph unless --sources
names it); a header belongs to the library with sources in its folder or the nearest folder
above it. Prints nothing and exits 0 when all is well; otherwise prints one line per fault on
standard error and exits 1.
"""

import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TABLE = os.path.join(ROOT, "cmake", "Layers.cmake")

# Node shapes CMake gives the project's libraries; executables are eggs, others are not linked.
LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "pentagon", "hexagon"}

NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"\s*,\s*shape\s*=\s*(\w+)')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
LAYERS = re.compile(r'^\s*set\(\s*CV_LAYERS\s+([^)]*)\)')
LAYER = re.compile(r'^\s*cv_layer\(\s*(\S+)\s+(\S+)\s*\)')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Include roots besides the including file's folder: the app's sources and the checkout.
INCLUDE_ROOTS = ["src", ""]


class Fault(Exception):
    pass


def read_table(path):
    """(layer names bottom to top, {library: layer})."""
    order, layers = None, {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            text = line.split("#", 1)[0]
            if not text.strip():
                continue
            if m := LAYERS.match(text):
                order = m.group(1).split()
            elif m := LAYER.match(text):
                layers[m.group(1)] = m.group(2)
            else:
                raise Fault(f"{path}:{number}: not a line of the layer table: {line.strip()}")
    if not order:
        raise Fault(f"{path}: no set(CV_LAYERS ...) line naming the layers")
    for library, layer in layers.items():
        if layer not in order:
            raise Fault(f"{path}: {library} is in layer {layer}, which is not one of: {' '.join(order)}")
    return order, layers


def read_graph(path):
    """(the project's libraries, [(library, library it links)]), from a `cmake --graphviz` file."""
    names, libraries, edges = {}, set(), []
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            if m := NODE.match(line):
                node, name, shape = m.groups()
                names[node] = name
                # Imported targets and files of other packages are not the project's.
                if shape in LIBRARY_SHAPES and "::" not in name and "/" not in name:
                    libraries.add(name)
            elif m := EDGE.match(line):
                edges.append(m.groups())
    links = []
    for source, target in edges:
        a, b = names.get(source), names.get(target)
        if a in libraries and b in libraries:
            links.append((a, b))
    return libraries, links


def read_sources(path):
    """{library: [source path from the checkout]}, from the list the configure step writes."""
    sources = {}
    with open(path, encoding="utf-8") as listed:
        for line in listed:
            if line.strip():
                library, source = line.strip().split(" ", 1)
                sources.setdefault(library, []).append(source)
    return sources


def cycles(libraries, links):
    """The groups of two or more libraries that reach each other, each as a closed path."""
    following = {library: [] for library in libraries}
    for a, b in links:
        following[a].append(b)
    for library in following:
        following[library].sort()
    # Tarjan's strongly connected components, without recursion.
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = 0
    for root in sorted(libraries):
        if root in index:
            continue
        work = [(root, 0)]
        while work:
            node, i = work.pop()
            if i == 0:
                index[node] = low[node] = counter
                counter += 1
                stack.append(node)
                on_stack.add(node)
            if i < len(following[node]):
                work.append((node, i + 1))
                nxt = following[node][i]
                if nxt not in index:
                    work.append((nxt, 0))
                elif nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
                continue
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(group)
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
    paths = []
    for group in groups:
        members = set(group)
        start = min(group)
        # The shortest way back to the start, through the group only.
        previous, frontier = {start: None}, [start]
        end = None
        while frontier and end is None:
            ahead = []
            for node in frontier:
                for nxt in following[node]:
                    if nxt == start:
                        end = node
                        break
                    if nxt in members and nxt not in previous:
                        previous[nxt] = node
                        ahead.append(nxt)
                if end is not None:
                    break
            frontier = ahead
        path = [end]
        while previous[path[-1]] is not None:
            path.append(previous[path[-1]])
        paths.append(list(reversed(path)) + [start])
    return sorted(paths)


def library_includes(root, sources):
    """[(file:line, library, included header, its library)] for each include of another library's header."""
    folders = {}
    for library, files in sources.items():
        for source in files:
            folders.setdefault(os.path.dirname(source), set()).add(library)
    owner_of = {folder: next(iter(owners)) for folder, owners in folders.items() if len(owners) == 1}

    def owner(path):
        folder = os.path.dirname(path)
        while True:
            if folder in owner_of:
                return owner_of[folder]
            if not folder:
                return None
            folder = os.path.dirname(folder)

    def resolve(name, including):
        for base in [os.path.dirname(including)] + INCLUDE_ROOTS:
            path = os.path.normpath(os.path.join(base, name))
            if not path.startswith("..") and os.path.isfile(os.path.join(root, path)):
                return path
        return None

    found = []
    for library, files in sorted(sources.items()):
        scanned = set(files)
        for folder, owned in owner_of.items():
            if owned == library and os.path.isdir(os.path.join(root, folder)):
                scanned.update(os.path.join(folder, name) for name in os.listdir(os.path.join(root, folder))
                               if name.endswith((".h", ".hpp")))
        for path in sorted(scanned):
            try:
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    lines = list(text)
            except OSError:
                continue
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                header = m and resolve(m.group(1), path)
                other = header and owner(header)
                if other and other != library:
                    found.append((f"{path}:{number}", library, m.group(1), other))
    return found


def check(order, layers, libraries, links, sources=None, root=ROOT, table="cmake/Layers.cmake"):
    """The faults, one line each."""
    faults = []
    for library in sorted(libraries - layers.keys()):
        faults.append(f"{library} has no layer: add a line `cv_layer({library} <layer>)` to {table}")
    rank = {layer: i for i, layer in enumerate(order)}

    def named(library):
        return f"{library} ({layers.get(library, 'no layer')})"

    for a, b in sorted(set(links)):
        if a in layers and b in layers and rank[layers[a]] < rank[layers[b]]:
            faults.append(f"{named(a)} links {named(b)}, a higher layer: the lower library reaches the higher "
                          f"one through a hook or maker that {b} installs")
    linked = set(links)
    for path in cycles(libraries, links):
        group = sorted(set(path))
        pairs = [(a, b) for a in group for b in group if a < b and (a, b) in linked and (b, a) in linked]
        for a, b in pairs:
            faults.append(f"{named(a)} and {named(b)} link each other: the more basic one reaches "
                          f"the other through a hook or maker that the other installs")
        if not pairs:
            faults.append("libraries link in a circle: " + " -> ".join(named(p) for p in path))
    for where, library, header, other in library_includes(root, sources or {}):
        if library in layers and other in layers and rank[layers[library]] < rank[layers[other]]:
            faults.append(f"{where}: {named(library)} includes {header} of {named(other)}, a higher layer")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the libraries' links and includes against the layer table.")
    parser.add_argument("graph", nargs="?", help="the file `cmake --graphviz=FILE` wrote")
    parser.add_argument("--build", help="a configured build tree: its graph is written afresh into it")
    parser.add_argument("--cmake", default="cmake", help="the cmake that writes the graph of --build")
    parser.add_argument("--table", default=TABLE, help="the layer table (default: cmake/Layers.cmake)")
    parser.add_argument("--sources", help="the libraries' sources (default: sources.txt beside the graph)")
    parser.add_argument("--root", default=ROOT, help="the checkout the sources are in (default: this one)")
    args = parser.parse_args(argv)
    if (args.graph is None) == (args.build is None):
        parser.error("give either a graph file or --build")
    if args.build:
        args.graph = os.path.join(args.build, "layers", "targets.dot")
        run = subprocess.run([args.cmake, f"--graphviz={args.graph}", args.build],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            print(f"layer check: {args.cmake} could not write the graph of {args.build}:\n{run.stderr}",
                  file=sys.stderr)
            return 1
    sources_file = args.sources or os.path.join(os.path.dirname(os.path.abspath(args.graph)), "sources.txt")
    try:
        order, layers = read_table(args.table)
        libraries, links = read_graph(args.graph)
        sources = read_sources(sources_file)
    except (OSError, Fault) as error:
        print(f"layer check: {error}", file=sys.stderr)
        return 1
    if not libraries:
        print(f"layer check: {args.graph} names no library; is it a `cmake --graphviz` file?", file=sys.stderr)
        return 1
    faults = check(order, layers, libraries, links, sources, args.root, os.path.relpath(args.table))
    for fault in faults:
        print(f"layer check: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
