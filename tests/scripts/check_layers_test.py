#!/usr/bin/env python3
"""The layer check on a small fixture tree (layers_fixture/), configured by CMake with links and
includes added.

    tests/scripts/check_layers_test.py [--cmake CMAKE]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.normpath(os.path.join(HERE, "..", ".."))
FIXTURE = os.path.join(HERE, "layers_fixture")
SCRIPT = os.path.join(CHECKOUT, "scripts", "check_layers.py")
LIBRARIES = ["cv_cmnlib", "cv_storage", "cv_files", "cv_shell_base", "cv_files_browser", "cv_transfer_screens",
             "cv_host"]
CMAKE = "cmake"


class LayerCheckTest(unittest.TestCase):
    # One copy of the fixture, each library with a source and a header, and one build tree for
    # every test: the compiler is looked at once, each test configures the tree again.
    @classmethod
    def setUpClass(cls):
        cls.tree = tempfile.mkdtemp(prefix="cv-layers-")
        cls.source = os.path.join(cls.tree, "source")
        cls.build = os.path.join(cls.tree, "build")
        shutil.copytree(FIXTURE, cls.source)
        for library in LIBRARIES:
            os.makedirs(os.path.join(cls.source, library))
            cls.write(library, ".h", f"int {library}(void);\n")
            cls.write(library, ".c", f'#include "{library}.h"\nint {library}(void) {{ return 0; }}\n')

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tree, ignore_errors=True)

    @classmethod
    def write(cls, library, suffix, text):
        with open(os.path.join(cls.source, library, library + suffix), "w", encoding="utf-8") as file:
            file.write(text)

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="cv-layers-test-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def configure(self, links=(), extra=()):
        """(exit code, standard error with its lines joined, graph file) of configuring the fixture
        with the links and libraries added."""
        graph = os.path.join(self.dir, "targets.dot")
        run = subprocess.run([CMAKE, "-S", self.source, "-B", self.build, f"--graphviz={graph}",
                              f"-DCV_CHECKOUT={CHECKOUT}", "-DFIXTURE_LINKS=" + ";".join(links),
                              "-DFIXTURE_EXTRA=" + ";".join(extra)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        return run.returncode, " ".join(run.stderr.split()), graph

    def check(self, graph, table=None):
        table = table or os.path.join(self.source, "Layers.cmake")
        run = subprocess.run([sys.executable, SCRIPT, "--table", table, "--root", self.source,
                              "--sources", os.path.join(self.build, "layers", "sources.txt"), graph],
                             capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr

    def checked(self, links=()):
        code, errors, graph = self.configure(links)
        self.assertEqual(code, 0, errors)
        return self.check(graph)

    def table_edited(self, old, new):
        table = os.path.join(self.dir, "Layers.cmake")
        with open(os.path.join(self.source, "Layers.cmake"), encoding="utf-8") as full, \
                open(table, "w", encoding="utf-8") as edited:
            edited.write(full.read().replace(old, new))
        return table

    def test_layered_tree_passes_silently(self):
        self.assertEqual(self.checked(), (0, ""))

    def test_two_libraries_linking_each_other_are_named_with_their_layers(self):
        code, out = self.checked(["cv_storage:cv_files"])
        self.assertEqual(code, 1)
        self.assertIn("cv_files (engine) and cv_storage (engine) link each other", out)
        self.assertEqual(out.count("\n"), 1, out)

    def test_an_engine_linking_a_ui_base_or_screens_is_refused(self):
        code, out = self.checked(["cv_files:cv_shell_base", "cv_cmnlib:cv_transfer_screens"])
        self.assertEqual(code, 1)
        self.assertIn("cv_files (engine) links cv_shell_base (ui-base), a higher layer", out)
        self.assertIn("cv_cmnlib (engine) links cv_transfer_screens (screens), a higher layer", out)

    def test_a_circle_of_three_is_shown_in_link_order(self):
        code, out = self.checked(["cv_cmnlib:cv_files"])
        self.assertEqual(code, 1)
        self.assertIn("libraries link in a circle: cv_cmnlib (engine) -> cv_files (engine) -> "
                      "cv_storage (engine) -> cv_cmnlib (engine)", out)

    def test_an_include_of_a_higher_layer_is_refused_where_it_is(self):
        try:
            self.write("cv_storage", ".c", '#include "cv_storage.h"\n#include "cv_shell_base/cv_shell_base.h"\n')
            self.write("cv_files", ".h", '#include "cv_files_browser/cv_files_browser.h"\n')
            # Downward and within a layer: allowed.
            self.write("cv_transfer_screens", ".c", '#include "cv_files_browser/cv_files_browser.h"\n'
                                                     '#include "cv_storage/cv_storage.h"\n')
            code, out = self.checked()
        finally:
            for library in ["cv_storage", "cv_files", "cv_transfer_screens"]:
                self.write(library, ".h", f"int {library}(void);\n")
                self.write(library, ".c", f'#include "{library}.h"\nint {library}(void) {{ return 0; }}\n')
        self.assertEqual(code, 1)
        self.assertIn("cv_storage/cv_storage.c:2: cv_storage (engine) includes cv_shell_base/cv_shell_base.h "
                      "of cv_shell_base (ui-base), a higher layer", out)
        self.assertIn("cv_files/cv_files.h:1: cv_files (engine) includes cv_files_browser/cv_files_browser.h "
                      "of cv_files_browser (screens), a higher layer", out)
        self.assertEqual(out.count("\n"), 2, out)

    def test_a_library_missing_from_the_table_fails_the_configure_step(self):
        os.makedirs(os.path.join(self.source, "cv_sharing"), exist_ok=True)
        self.write("cv_sharing", ".c", "int cv_sharing;\n")
        code, errors, _ = self.configure(extra=["cv_sharing"])
        self.assertNotEqual(code, 0)
        self.assertIn("Libraries without a layer: cv_sharing.", errors)
        self.assertIn("Add a line `cv_layer(<library> <layer>)` for each to Layers.cmake", errors)

    def test_a_library_missing_from_the_table_is_refused_by_the_script(self):
        code, errors, graph = self.configure()
        self.assertEqual(code, 0, errors)
        code, out = self.check(graph, self.table_edited("cv_layer(cv_files_browser screens)\n", ""))
        self.assertEqual(code, 1)
        self.assertIn("cv_files_browser has no layer: add a line `cv_layer(cv_files_browser <layer>)`", out)

    def test_a_table_line_naming_no_layer_is_refused(self):
        code, errors, graph = self.configure()
        self.assertEqual(code, 0, errors)
        code, out = self.check(graph, self.table_edited("cv_layer(cv_files engine)", "cv_layer(cv_files engines)"))
        self.assertEqual(code, 1)
        self.assertIn("cv_files is in layer engines, which is not one of", out)

    def test_a_file_that_is_not_a_graph_is_refused(self):
        code, errors, _ = self.configure()
        self.assertEqual(code, 0, errors)
        empty = os.path.join(self.dir, "empty.dot")
        open(empty, "w").close()
        code, out = self.check(empty)
        self.assertEqual(code, 1)
        self.assertIn("names no library", out)
        code, out = self.check(os.path.join(self.dir, "missing.dot"))
        self.assertEqual(code, 1)
        self.assertIn("missing.dot", out)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake")
    args, rest = parser.parse_known_args()
    CMAKE = args.cmake
    unittest.main(argv=[sys.argv[0]] + rest)
