"""The package as a whole: its version and functions from the build, their documentation and
its examples, and where it was imported from."""
import doctest
import inspect
import os

import numpy as np
import pytest

import legendremodes
from legendremodes import _legendremodes as extension
from legendremodes_testing import library

assert library  # a fixture, used by name below

MODULES = os.environ.get("LEGENDREMODES_MODULES", "").split()


def test_the_version_is_the_projects(library):
    assert legendremodes.__version__ == os.environ["LEGENDREMODES_VERSION"]
    assert extension.library_version == legendremodes.__version__
    assert library.version() == legendremodes.__version__


def test_the_functions_are_the_module_list():
    """The public names: each module's function in the list's order, then the result types of
    those that return several outputs, each where pickle finds it."""
    assert MODULES, "LEGENDREMODES_MODULES names no module (CTest sets it)"
    assert legendremodes.__all__[:len(MODULES)] == MODULES
    for name in MODULES:
        assert inspect.isfunction(getattr(legendremodes, name))
    results = [getattr(extension, f"{name}_result", None) for name in MODULES]
    results = [result for result in results if result is not None]
    assert results, "no module returns several outputs"
    assert legendremodes.__all__[len(MODULES):] == [result.__name__ for result in results]
    for result in results:
        assert getattr(legendremodes, result.__name__) is result
        assert (result.__module__, result.__qualname__) == ("legendremodes", result.__name__)


@pytest.mark.parametrize("name", MODULES)
def test_each_function_is_documented_in_numpy_style(name):
    # As written, whatever indentation the interpreter strips from docstrings (Python 3.13
    # strips it all, earlier ones none).
    doc = inspect.cleandoc(getattr(legendremodes, name).__doc__)
    for section in ("Parameters", "Returns", "Raises", "Examples"):
        assert f"\n{section}\n{'-' * len(section)}\n" in doc, section


@pytest.mark.parametrize("name", MODULES)
def test_each_functions_examples_give_what_they_show(name):
    function = getattr(legendremodes, name)
    finder = doctest.DocTestFinder(recurse=False)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    tests = finder.find(function, name, globs={"np": np})
    assert tests and tests[0].examples
    for test in tests:
        runner.run(test)
    assert runner.failures == 0
    assert runner.tries >= 2


def test_the_package_is_the_one_under_test():
    where = os.environ.get("LEGENDREMODES_EXPECTED_LOCATION")
    if not where:
        pytest.skip("LEGENDREMODES_EXPECTED_LOCATION is not set (CTest sets it)")
    assert os.path.realpath(legendremodes.__file__).startswith(os.path.realpath(where) + os.sep)
