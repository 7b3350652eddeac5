#!/usr/bin/env python3
"""Checks the libraries' links against the layer table.

    scripts/check_layers.py [--table cmake/Layers.cmake] GRAPH.dot
    scripts/check_layers.py [--table cmake/Layers.cmake] --build BUILD-DIR [--cmake CMAKE]

GRAPH.dot is what `cmake --graphviz=GRAPH.dot` writes for a configured tree; with --build the
graph of that tree is written afresh (the tree's configure step runs again) and checked. Refused: a library
missing from the table, a link from a lower layer to a higher one, and libraries that reach
each other through their links (a cycle). Prints nothing and exits 0 when all is well; otherwise
prints one line per fault on standard error and exits 1.
"""

import argparse
import os
import re
import subprocess
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "Layers.cmake")

# Node shapes CMake gives the project's libraries; executables are eggs, others are not linked.
LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "pentagon", "hexagon"}

NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"\s*,\s*shape\s*=\s*(\w+)')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
LAYERS = re.compile(r'^\s*set\(\s*CV_LAYERS\s+([^)]*)\)')
LAYER = re.compile(r'^\s*cv_layer\(\s*(\S+)\s+(\S+)\s*\)')
# A link still to be undone, let through until then.
UNDO = re.compile(r'^\s*cv_layer_link_to_undo\(\s*(\S+)\s+(\S+)\s*\)')


class Fault(Exception):
    pass


def read_table(path):
    """(layer names bottom to top, {library: layer}, {(library, library it may still link)})."""
    order, layers, undo = None, {}, set()
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            text = line.split("#", 1)[0]
            if not text.strip():
                continue
            if m := LAYERS.match(text):
                order = m.group(1).split()
            elif m := LAYER.match(text):
                layers[m.group(1)] = m.group(2)
            elif m := UNDO.match(text):
                undo.add(m.groups())
            else:
                raise Fault(f"{path}:{number}: not a line of the layer table: {line.strip()}")
    if not order:
        raise Fault(f"{path}: no set(CV_LAYERS ...) line naming the layers")
    for library, layer in layers.items():
        if layer not in order:
            raise Fault(f"{path}: {library} is in layer {layer}, which is not one of: {' '.join(order)}")
    return order, layers, undo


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


def check(order, layers, libraries, links, table="cmake/Layers.cmake"):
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
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the libraries' links against the layer table.")
    parser.add_argument("graph", nargs="?", help="the file `cmake --graphviz=FILE` wrote")
    parser.add_argument("--build", help="a configured build tree: its graph is written afresh into it")
    parser.add_argument("--cmake", default="cmake", help="the cmake that writes the graph of --build")
    parser.add_argument("--table", default=TABLE, help="the layer table (default: cmake/Layers.cmake)")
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
    try:
        order, layers, undo = read_table(args.table)
        libraries, links = read_graph(args.graph)
        links = [link for link in links if link not in undo]
    except (OSError, Fault) as error:
        print(f"layer check: {error}", file=sys.stderr)
        return 1
    if not libraries:
        print(f"layer check: {args.graph} names no library; is it a `cmake --graphviz` file?", file=sys.stderr)
        return 1
    faults = check(order, layers, libraries, links, os.path.relpath(args.table))
    for fault in faults:
        print(f"layer check: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
