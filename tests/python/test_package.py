"""The package as a whole: its version and functions from the build, their documentation and
its examples, and where it was imported from."""
import ast
import doctest
import inspect
import os
import pydoc
import re
import subprocess
import sys
import warnings
from pathlib import Path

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


def listed_functions():
    """The package's list of its functions, from its docstring: name and summary, each
    module's summary (its signature.json)."""
    listing = legendremodes.__doc__.partition("Functions\n---------\n")[2]
    return dict(re.findall(r"^(\w+)\n    (.+)$", listing, re.MULTILINE))


def test_help_gives_each_function_its_own_summary():
    listed = listed_functions()
    assert list(listed) == MODULES
    shown = pydoc.render_doc(legendremodes, renderer=pydoc.plaintext)
    for name, summary in listed.items():
        doc = inspect.cleandoc(getattr(legendremodes, name).__doc__)
        assert doc.splitlines()[0] == summary + ".", name
        # Under FUNCTIONS: its call, with every parameter (from Python 3.13 on pydoc writes a
        # long one a parameter a line), then that line.
        entry = shown[shown.index(f"\n    {name}("):]
        call_end = entry.index(")\n") + 2
        call = " ".join(entry[:call_end].split())
        assert call.replace("( ", "(").replace(" )", ")") == (
            f"{name}{inspect.signature(getattr(legendremodes, name))}"), name
        assert entry[call_end:].startswith(f"        {summary}.\n"), name


def mypy_strict(folder, files):
    """What mypy --strict says of the files in `folder`, with the interpreter's search path as
    mypy's (the package's py.typed deciding that its types are read) and a cache of its own.
    dask before 2023 lists no __all__, so that under --strict its names (dask.array.zeros) are
    not exported: its modules are taken as re-exporting what they import."""
    (folder / "mypy.ini").write_text("[mypy]\n[mypy-dask.*]\nimplicit_reexport = True\n")
    checked = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--config-file", "mypy.ini",
         "--python-executable", sys.executable, "--cache-dir", str(folder / "cache"),
         "--no-error-summary", "--show-error-codes", *files],
        cwd=folder, capture_output=True, text=True)
    return checked.stdout + checked.stderr


# A user's file, typed as strictly as mypy checks: every result an array of doubles.
TYPED_USE = """
import numpy as np
import numpy.typing as npt
from legendremodes import EndSeries, endresid, endseries, legendre

p = np.zeros(14)
rows: EndSeries = endseries(p)
A: npt.NDArray[np.float64] = rows.A
B: npt.NDArray[np.float64] = endseries(np.eye(14, 5), axes=[(0,), (0,), (0,), (0,), (0,)]).B
E = endresid(np.zeros((3, 16)), keepdims=True, casting="same_kind")
table: npt.NDArray[np.float64] = legendre(np.linspace(0, 1, 5), 3)
small: npt.NDArray[np.float32] = legendre([0.5], 2, out=np.zeros((1, 3), dtype=np.float32))
signature: str = endseries.signature


def total(values: npt.NDArray[np.float64]) -> float:
    return float(values.sum() + E.sum())


total(A + B.T[0] + table[:, 0] + small[0, 0])
"""
# What mypy must refuse, one fault a line after the first.
MISTYPED_USE = """from legendremodes import endresid, endseries, legendre
legendre([0.5], 2.5)
endseries([0.0] * 14, casting="sometimes")
rows: str = legendre([0.5], 2)
endseries([0.0] * 14).E
endresid([0.0] * 16, 0.5)
"""


def test_the_types_hold_under_mypy_strict(tmp_path):
    typed, mistyped = tmp_path / "typed_use.py", tmp_path / "mistyped_use.py"
    typed.write_text(TYPED_USE)
    mistyped.write_text(MISTYPED_USE)
    said = mypy_strict(tmp_path, [typed.name, mistyped.name])
    assert not [line for line in said.splitlines() if line.startswith(typed.name)], said
    faulty = {int(line.split(":")[1]) for line in said.splitlines()
              if line.startswith(mistyped.name + ":") and ": error:" in line}
    assert faulty == set(range(2, MISTYPED_USE.count("\n") + 1)), said


def python_blocks(markdown):
    """The Python examples of a Markdown text that use the package: its code blocks (indented
    or fenced) that parse as Python and name one of its functions, each with the imports of
    the examples before it, whose names it may use."""
    blocks = re.findall(r"```(?:python|py)\n(.*?)```", markdown, re.DOTALL)
    blocks += [re.sub(r"^    ", "", block, flags=re.MULTILINE)
               for block in re.findall(r"(?:^\n)((?:(?:    .*)?\n)+)", markdown, re.MULTILINE)]
    # (In the order of the text.)
    blocks.sort(key=lambda block: markdown.find(block.strip().splitlines()[0] if block.strip()
                                                else block))
    examples, imports = [], []
    for block in blocks:
        try:
            with warnings.catch_warnings():  # (a shell command's backslashes)
                warnings.simplefilter("ignore")
                tree = ast.parse(block)
        except SyntaxError:
            continue  # a shell command
        if not any(isinstance(node, ast.Name) and node.id in MODULES for node in ast.walk(tree)):
            continue
        examples.append("\n".join(imports + [block]))
        imports += [ast.unparse(node) for node in tree.body
                    if isinstance(node, (ast.Import, ast.ImportFrom))]
    return examples


def test_the_examples_hold_under_mypy_strict(tmp_path):
    """Every example of the package's documentation as a user's file under mypy --strict: the
    functions' docstrings and the Python examples of the README and the manual. A dask array's
    results are dask arrays to the checker too (rows.A.compute())."""
    pytest.importorskip("dask.array")
    files = []
    for name in MODULES:
        examples = doctest.DocTestParser().get_examples(getattr(legendremodes, name).__doc__)
        files.append((f"docstring_{name}.py", "".join(e.source for e in examples)))
    source = Path(__file__).resolve().parents[2]
    documents = [path for path in [source / "README.md", source / "bindings/python/README.md",
                                   *sorted(source.glob("doc/**/*.md"))] if path.is_file()]
    if not documents:
        pytest.skip(f"no README.md at {source}")
    for document in documents:
        for k, example in enumerate(python_blocks(document.read_text())):
            files.append((f"{document.parent.name}_{document.stem.lower()}_{k}.py", example))
    # The manual's pages: their doctests, each page's in order as one user's file.
    for page in sorted(source.glob("doc/**/*.rst")):
        examples = doctest.DocTestParser().get_examples(page.read_text())
        if any(name in e.source for e in examples for name in MODULES):
            files.append((f"manual_{page.stem}.py", "".join(e.source for e in examples)))
    assert any(name.startswith("manual") and "dask" in text for name, text in files)
    for name, text in files:
        (tmp_path / name).write_text(text)
    said = mypy_strict(tmp_path, [name for name, _ in files])
    # (dask's own functions are not annotated: a call of one is the user's business under
    # --strict, apply_gufunc in the README's example among them.)
    untyped = re.compile(r'Call to untyped function "(\w+)"')
    assert not [line for line in said.splitlines() if ": error:" in line and not (
        (match := untyped.search(line)) and match.group(1) not in MODULES)], said


def test_a_dask_array_is_typed_as_one(tmp_path):
    """The types follow the input: dask arrays in, dask arrays out; arrays in, arrays out."""
    pytest.importorskip("dask.array")
    (tmp_path / "use.py").write_text("""import dask.array as da
import numpy as np
import numpy.typing as npt
from legendremodes import endresid, endseries, legendre


def use(p: da.Array, q: npt.NDArray[np.float64]) -> None:
    lazy: da.Array = endseries(p).A
    lazy = endresid(p)
    lazy = legendre(p, 3)
    eager: npt.NDArray[np.float64] = endseries(q).A
    eager = legendre(q, 2)
    wrong: npt.NDArray[np.float64] = endresid(p)
""")
    said = mypy_strict(tmp_path, ["use.py"])
    faulty = {int(line.split(":")[1]) for line in said.splitlines() if ": error:" in line}
    assert faulty == {13}, said


def test_the_package_is_the_one_under_test():
    where = os.environ.get("LEGENDREMODES_EXPECTED_LOCATION")
    if not where:
        pytest.skip("LEGENDREMODES_EXPECTED_LOCATION is not set (CTest sets it)")
    assert os.path.realpath(legendremodes.__file__).startswith(os.path.realpath(where) + os.sep)


def test_a_build_without_cmake_says_what_it_needs(tmp_path):
    """The sources built by pip where no cmake is on PATH: a message that names CMake."""
    source = Path(__file__).resolve().parents[2]
    if not (source / "setup.py").is_file():
        pytest.skip(f"no sources at {source}")
    copy = tmp_path / "source"
    subprocess.run(["bash", str(source / "scripts/copy_sources.sh"), str(source), str(copy)],
                   check=True)
    bare = tmp_path / "bin"  # a PATH without cmake (or anything else)
    bare.mkdir()
    built = subprocess.run(
        [sys.executable, "-m", "pip", "wheel", "--no-build-isolation", "--no-index", "--no-deps",
         "--wheel-dir", str(tmp_path / "wheels"), str(copy)],
        env=dict(os.environ, PATH=str(bare)), capture_output=True, text=True)
    assert built.returncode != 0
    said = built.stdout + built.stderr
    assert "needs CMake 3.25 or later, and no cmake is on PATH" in said, said
    assert "Errno 2" not in said, said
