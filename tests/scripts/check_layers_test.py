#!/usr/bin/env python3
"""The layer check on a small fixture tree (layers_fixture/), configured by CMake with links added.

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
FIXTURE = os.path.join(HERE, "layers_fixture")
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check_layers.py")
CMAKE = "cmake"


class LayerCheckTest(unittest.TestCase):
    # One build tree for every test: the compiler is looked at once, each test configures it again.
    @classmethod
    def setUpClass(cls):
        cls.build = tempfile.mkdtemp(prefix="cv-layers-build-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.build, ignore_errors=True)

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="cv-layers-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def configure(self, links=(), extra=()):
        """(exit code, standard error with its lines joined, graph file) of configuring the fixture
        with the links added."""
        graph = os.path.join(self.dir, "targets.dot")
        run = subprocess.run([CMAKE, "-S", FIXTURE, "-B", self.build, f"--graphviz={graph}",
                              "-DFIXTURE_LINKS=" + ";".join(links), "-DFIXTURE_EXTRA=" + ";".join(extra)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        return run.returncode, " ".join(run.stderr.split()), graph

    def check(self, graph, table=os.path.join(FIXTURE, "Layers.cmake")):
        run = subprocess.run([sys.executable, SCRIPT, "--table", table, graph], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr

    def checked(self, links=()):
        code, errors, graph = self.configure(links)
        self.assertEqual(code, 0, errors)
        return self.check(graph)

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

    def test_a_library_missing_from_the_table_fails_the_configure_step(self):
        code, errors, _ = self.configure(extra=["cv_sharing"])
        self.assertNotEqual(code, 0)
        self.assertIn("Libraries without a layer: cv_sharing.", errors)
        self.assertIn("cv_layer(<library> <layer>)", errors)
        self.assertIn("Layers.cmake", errors)

    def test_a_library_missing_from_the_table_is_refused_by_the_script(self):
        code, errors, graph = self.configure()
        self.assertEqual(code, 0, errors)
        table = os.path.join(self.dir, "Layers.cmake")
        with open(os.path.join(FIXTURE, "Layers.cmake"), encoding="utf-8") as full, \
                open(table, "w", encoding="utf-8") as short:
            short.writelines(line for line in full if "cv_files_browser" not in line)
        code, out = self.check(graph, table)
        self.assertEqual(code, 1)
        self.assertIn("cv_files_browser has no layer: add a line `cv_layer(cv_files_browser <layer>)`", out)

    def test_a_table_line_naming_no_layer_is_refused(self):
        code, errors, graph = self.configure()
        self.assertEqual(code, 0, errors)
        table = os.path.join(self.dir, "Layers.cmake")
        with open(os.path.join(FIXTURE, "Layers.cmake"), encoding="utf-8") as full, \
                open(table, "w", encoding="utf-8") as wrong:
            wrong.write(full.read().replace("cv_layer(cv_files engine)", "cv_layer(cv_files engines)"))
        code, out = self.check(graph, table)
        self.assertEqual(code, 1)
        self.assertIn("cv_files is in layer engines, which is not one of", out)

    def test_a_file_that_is_not_a_graph_is_refused(self):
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
