#!/usr/bin/env python3
"""tools/mutate on a small fixture: the faults it plants, its filters, and that the file is back
as it was after a mutant, whether the build fails, the tests pass, the run is interrupted or the
process was killed.

    mutate_test.py PATH_TO_TOOLS_MUTATE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from importlib.machinery import SourceFileLoader
from importlib.util import module_from_spec, spec_from_loader
from pathlib import Path
from types import SimpleNamespace

TOOL = Path(sys.argv.pop(1)).resolve()
FIXTURE = Path(__file__).resolve().parent / "fixtures" / "mutate_sample.cpp"
loader = SourceFileLoader("mutate", str(TOOL))
mutate = module_from_spec(spec_from_loader("mutate", loader))
loader.exec_module(mutate)

PLANTED = [
    "6: '(speed > 10)' -> '(!(speed > 10))'",
    "6: '>' -> '>='",
    "6: '10' -> '11'",
    "6: '10' -> '11'",
    "7: '+' -> '-'",
    "7: '2' -> '3'",
    "8: 'false' -> 'true'",
    "9: '0.25f' -> '1.25f'",
    "10: 'log(\"a < b stays as written: \" + std::to_string(total));' -> '{}'",
    "11: '-=' -> '+='",
    "11: '1' -> '2'",
    "11: '0' -> '1'",
    "12: '==' -> '!='",
    "12: '3' -> '4'",
    "12: '&&' -> '||'",
    "12: '!' -> ''",
]


class FixtureFolder(unittest.TestCase):
    """A copy of the fixture in a folder of its own, standing in for the project."""

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        shutil.copy(FIXTURE, self.folder / "sample.cpp")
        self.original = (self.folder / "sample.cpp").read_text()
        mutate.ROOT = self.folder

    def planted(self, line_range=None, function=None):
        lines, found = mutate.mutants_of(Path("sample.cpp"), line_range, function)
        return lines, found


class Planting(FixtureFolder):
    def test_every_kind_of_fault_in_code_and_none_in_comments_strings_or_includes(self):
        lines, found = self.planted()
        self.assertEqual([m.describe(lines).removeprefix("sample.cpp:") for m in found], PLANTED)
        self.assertEqual({m.function for m in found}, {"clamp_speed"})

    def test_a_planted_line_is_the_line_with_only_its_change(self):
        lines, found = self.planted(line_range=(12, 12))
        self.assertEqual([m.apply(lines) for m in found], [
            "  return total != 3 && !boosted;",
            "  return total == 4 && !boosted;",
            "  return total == 3 || !boosted;",
            "  return total == 3 && boosted;",
        ])

    def test_the_line_and_function_filters(self):
        self.assertEqual(len(self.planted(line_range=(6, 7))[1]), 6)
        self.assertEqual(len(self.planted(function="^clamp_speed$")[1]), len(PLANTED))
        self.assertEqual(self.planted(function="other")[1], [])


class FakeTests:
    """Stands for the ctest run: records the file as the tests saw it, then answers."""

    def __init__(self, answer):
        self.answer = answer
        self.seen = None

    def killer(self, path):
        self.seen = (mutate.ROOT / path).read_text()
        if isinstance(self.answer, BaseException):
            raise self.answer
        return self.answer


class Restoring(FixtureFolder):
    def plant(self, build, tests):
        lines, found = self.planted(line_range=(12, 12))
        journal = mutate.Journal(self.folder / "build")
        options = SimpleNamespace(build_timeout=60)
        return mutate.plant_and_test(found[0], lines, journal, build, tests, options)

    def assert_restored(self):
        self.assertEqual((self.folder / "sample.cpp").read_text(), self.original)
        self.assertFalse((self.folder / "build" / "mutate-journal").exists())

    def test_the_tests_run_on_the_mutant_and_the_file_comes_back(self):
        for answer, outcome in (("scenario/x.txt", "scenario/x.txt"), (None, None)):
            tests = FakeTests(answer)
            self.assertEqual(self.plant(["true"], tests), outcome)
            self.assertIn("  return total != 3 && !boosted;", tests.seen)
            self.assert_restored()

    def test_a_mutant_that_does_not_build_runs_no_test(self):
        tests = FakeTests("never")
        self.assertEqual(self.plant(["false"], tests), "")
        self.assertIsNone(tests.seen)
        self.assert_restored()

    def test_an_interrupted_run_puts_the_file_back(self):
        with self.assertRaises(KeyboardInterrupt):
            self.plant(["true"], FakeTests(KeyboardInterrupt()))
        self.assert_restored()

    def leave_a_mutant(self, pid):
        journal = mutate.Journal(self.folder / "build")
        journal.keep(Path("sample.cpp"))
        index = journal.folder / "index.json"
        index.write_text(index.read_text().replace(f'"pid": {os.getpid()}', f'"pid": {pid}'))
        (self.folder / "sample.cpp").write_text("left changed")

    def test_a_killed_run_is_mended_at_the_next_start(self):
        ended = subprocess.run([sys.executable, "-c", "import os; print(os.getpid())"],
                               capture_output=True, text=True)
        self.leave_a_mutant(int(ended.stdout))
        mutate.Journal(self.folder / "build").restore_leftovers()
        self.assert_restored()

    def test_a_run_under_way_on_the_same_build_folder_is_left_alone(self):
        self.leave_a_mutant(os.getppid())
        with self.assertRaises(SystemExit) as stopped:
            mutate.Journal(self.folder / "build").restore_leftovers()
        self.assertIn(f"another run (process {os.getppid()})", str(stopped.exception))
        self.assertEqual((self.folder / "sample.cpp").read_text(), "left changed")


class CommandLine(unittest.TestCase):
    def run_tool(self, *arguments):
        return subprocess.run([sys.executable, str(TOOL), *arguments], capture_output=True,
                              text=True)

    def test_list_names_each_mutant_by_file_and_line(self):
        done = self.run_tool("--list", str(FIXTURE))
        self.assertEqual(done.returncode, 0, done.stderr)
        listed = done.stdout.splitlines()
        self.assertEqual(listed[-1], f"{len(PLANTED)} mutants")
        self.assertTrue(listed[0].endswith("tests/tools/fixtures/mutate_sample.cpp:6: "
                                           "'(speed > 10)' -> '(!(speed > 10))'"), listed[0])

    def test_a_list_leaves_a_run_under_way_alone(self):
        with tempfile.TemporaryDirectory() as build:
            journal = Path(build) / "mutate-journal"
            journal.mkdir()
            index = journal / "index.json"
            index.write_text(f'{{"pid": {os.getpid()}, "files": {{"src/game.cpp": "original"}}}}')
            done = self.run_tool("--list", "--build-dir", build, str(FIXTURE))
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertNotIn("put back", done.stdout)
            self.assertTrue(index.exists())

    def test_a_sample_is_the_same_for_the_same_seed(self):
        first = self.run_tool("--list", "--sample", "5", "--seed", "3", str(FIXTURE)).stdout
        again = self.run_tool("--list", "--sample", "5", "--seed", "3", str(FIXTURE)).stdout
        self.assertEqual(first, again)
        self.assertEqual(first.splitlines()[-1], "5 mutants")

    def test_bad_input_is_named_and_fails(self):
        for arguments, said in ((["--lines", "x", str(FIXTURE)], "FIRST-LAST"),
                                (["--list", "no/such.cpp"], "no such file or folder: no/such.cpp"),
                                (["--max", "0", str(FIXTURE)], "--max must be at least 1")):
            done = self.run_tool(*arguments)
            self.assertNotEqual(done.returncode, 0, arguments)
            self.assertIn(said, done.stderr, arguments)


if __name__ == "__main__":
    unittest.main()
