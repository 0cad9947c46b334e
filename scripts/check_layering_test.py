#!/usr/bin/env python3
"""Tests of check_layering.py on small trees: a clean one passes, each planted fault is reported."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.saved_extra = dict(check_layering.TEST_EXTRA)
        check_layering.TEST_EXTRA.clear()
        check_layering.TEST_EXTRA["data"] = ["ui"]  # a test-only allowance, as a folder may have
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.write("platform/CMakeLists.txt", "tess_module(platform DEPS fmt::fmt)\n")
        self.write("platform/engine/log.h", "#pragma once\n#include <string>\n")
        self.write("framework/CMakeLists.txt", "tess_module(framework DEPS platform)\n")
        self.write("framework/io.h", '#pragma once\n#include "platform/engine/log.h"\n')
        self.write("data/CMakeLists.txt", "tess_module(data DEPS framework platform TEST_DEPS ui)\n")
        self.write("data/save.h", '#pragma once\n#include "framework/io.h"\n#include "platform/engine/log.h"\n')
        self.write("data/save_test.cpp", '#include "data/save.h"\n#include "ui/button.h"\n')
        self.write("ui/CMakeLists.txt", "tess_module(ui DEPS platform)\n")
        self.write("ui/button.h", '#pragma once\n#include "platform/engine/log.h"\n')

    def tearDown(self):
        self.folder.cleanup()
        check_layering.TEST_EXTRA.clear()
        check_layering.TEST_EXTRA.update(self.saved_extra)

    def write(self, relative, text):
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_a_tree_that_follows_the_table_passes(self):
        self.assertEqual(check_layering.check(self.root), [])

    def test_each_planted_fault_is_reported(self):
        cases = [
            ("framework/io.h", '#pragma once\n#include "data/save.h"\n',
             "framework/io.h:2: 'framework' may not include 'data/save.h'"),
            ("data/save.h", '#pragma once\n#include "ui/button.h"\n',
             "data/save.h:2: 'data' may not include 'ui/button.h'"),
            ("data/CMakeLists.txt", "tess_module(data DEPS platform TEST_DEPS ui)\n",
             "data/CMakeLists.txt: DEPS lacks 'framework', which its code includes"),
            ("ui/CMakeLists.txt", "tess_module(ui DEPS framework platform)\n",
             "ui/CMakeLists.txt: DEPS names 'framework', which its code does not include"),
            ("data/CMakeLists.txt", "tess_module(data DEPS framework platform)\n",
             "data/CMakeLists.txt: TEST_DEPS lacks 'ui', which its tests include"),
            ("tools/x.h", '#include "data/save.h"\n', "tools/x.h: folder 'tools' is not in the layering table"),
        ]
        for relative, text, expected in cases:
            with self.subTest(fault=expected):
                self.tearDown()
                self.setUp()
                self.write(relative, text)
                self.assertIn(expected, check_layering.check(self.root))

    def test_a_cycle_in_the_table_or_the_code_is_named(self):
        saved = dict(check_layering.ALLOWED)
        try:
            check_layering.ALLOWED["platform"] = ["framework"]
            self.write("platform/engine/log.h", '#pragma once\n#include "framework/io.h"\n')
            faults = check_layering.check(self.root)
            self.assertIn("the allowed table has a cycle: framework -> platform -> framework", faults)
            self.assertIn("folder cycle: framework -> platform -> framework", faults)
        finally:
            check_layering.ALLOWED.clear()
            check_layering.ALLOWED.update(saved)

    def test_build_folders_are_not_read(self):
        self.write("build-dev/framework/io.h", '#include "data/save.h"\n')
        self.assertEqual(check_layering.check(self.root), [])

    def test_the_command_exits_1_on_a_fault(self):
        self.write("framework/io.h", '#include "data/save.h"\n')
        self.assertEqual(check_layering.main(["check_layering.py", self.root]), 1)


if __name__ == "__main__":
    unittest.main()
