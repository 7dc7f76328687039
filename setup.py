"""The Python package legendremodes (distribution legendremodes-numpy), built by the project's own
CMake build: the extension target alone, with the project's flags and module list, and no GMP,
Octave or cross toolchain."""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

ROOT = Path(__file__).resolve().parent


def cmake_call(text, command, first):
    """The arguments of the first call command(first ...) at the start of a line of CMake text,
    as words, its comments dropped and however it is wrapped over lines."""
    code = re.sub(r"#[^\n]*", "", text)
    match = re.search(rf"^[ \t]*{command}[ \t]*\([ \t\n]*({first}\b[^)]*)\)", code,
                      re.MULTILINE | re.IGNORECASE)
    if not match:
        sys.exit(f"CMakeLists.txt has no {command}({first} ...)")
    return match.group(1).split()


def module_list(text):
    """The names of modules.txt: one a line, a # starting a comment."""
    return [line for line in (raw.split("#", 1)[0].strip() for raw in text.splitlines()) if line]


CMAKE_LISTS = (ROOT / "CMakeLists.txt").read_text()
# The one version, project(<name> VERSION <version> ...), and the release name.
_project = cmake_call(CMAKE_LISTS, "project", r"\S+")
VERSION = _project[_project.index("VERSION") + 1]
NAME = cmake_call(CMAKE_LISTS, "set", "RELEASE_NAME")[1]
MODULES = module_list((ROOT / "modules.txt").read_text())

# What the extension's build reads: the top files, the build helpers, the call checks, the
# bindings (the C library and the Python pieces among them), the package's tests, and each
# module's folder (its generated units among them) but what only the other hosts, the fuzzers
# and the C++ tests read: its help, Octave tests and known results (.m), its fuzz seeds (the
# build, PYTHON_PACKAGE_ONLY, checks for none) and its C++ tests with their libraries and the
# fuzzer's statement of the calls it accepts (tests/*_test.cpp, tests/tests.cmake,
# tests/*_call_oracle.h).
SOURCE_FILES = ["CMakeLists.txt", "modules.txt", "LICENSE", "NEWS", "README.md",
                "pyproject.toml", "setup.py"]
SOURCE_FOLDERS = ["cmake", "calls", "bindings", "tests/python"] + MODULES


def left_out(path):
    """Whether a file of SOURCE_FOLDERS stays out of the sdist: a module's .m file, fuzz seed or
    C++ test."""
    parts = Path(path).parts
    cpp_test = parts[1:2] == ("tests",) and (path.endswith(("_test.cpp", "_call_oracle.h")) or
                                             parts[-1] == "tests.cmake")
    return parts[0] in MODULES and (path.endswith(".m") or "fuzz" in parts[1:-1] or cpp_test)


def source_files():
    """Every file of SOURCE_FILES and SOURCE_FOLDERS, as git tracks them where it does."""
    try:
        tracked = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others",
                                  "--exclude-standard", "--", *SOURCE_FILES,
                                  *SOURCE_FOLDERS], check=True, capture_output=True)
        files = [f for f in tracked.stdout.decode().split("\0") if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
    if not files:
        files = [f for f in SOURCE_FILES if (ROOT / f).is_file()]
        for folder in SOURCE_FOLDERS:
            files += [str(p.relative_to(ROOT)) for p in sorted((ROOT / folder).rglob("*"))
                      if p.is_file() and "__pycache__" not in p.parts]
    return sorted(f for f in set(files) if not left_out(f))


class SourceDistribution(sdist):
    """The sources that the extension's build reads, whatever MANIFEST.in would list."""

    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, sorted((set(files) - set(filter(left_out, files)))
                                                   | set(source_files())))


# An editable install (pip install -e): the package is assembled by the build from several
# folders (bindings/python, each module's), so no folder of the sources is the package. The
# build goes into a CMake folder that stays, EDITABLE_BUILD, and Python is pointed at the
# package it assembles there (a .pth file of that folder): after an edit, `cmake --build
# build/setuptools/editable --target python_package` (or the same pip command) brings it up
# to date, the extension rebuilt where its sources changed.
EDITABLE_BUILD = ROOT / "build" / "setuptools" / "editable"
EDITABLE_PACKAGE_ROOT = EDITABLE_BUILD / "python" / "package"
EDITABLE = "editable_wheel" in sys.argv[1:2]


class CMakeBuild(build_ext):
    """Configures the project with everything but the Python package off, builds its target
    python_package and takes the package folder it assembles (where it is, for an editable
    install)."""

    def copy_extensions_to_source(self):
        if not EDITABLE:
            super().copy_extensions_to_source()

    def build_extension(self, ext):
        build = EDITABLE_BUILD if EDITABLE else Path(self.build_temp).resolve() / "cmake"
        target = Path(self.get_ext_fullpath(ext.name)).resolve().parent
        # The build's own paths out of what it writes, so that the same sources give the same
        # bytes wherever they are built.
        prefix_maps = f"-ffile-prefix-map={ROOT}=. -ffile-prefix-map={build}=build"
        # NumPy 2's headers where this Python's NumPy is 1.x, for an extension that imports
        # under both; and, for a release wheel (release/python_release.sh), a stop where the
        # headers are 1.x's.
        numpy = []
        if os.environ.get("LEGENDREMODES_NUMPY2_INCLUDE_DIR"):
            numpy.append(f"-DNUMPY2_INCLUDE_DIR={os.environ['LEGENDREMODES_NUMPY2_INCLUDE_DIR']}")
        if os.environ.get("LEGENDREMODES_REQUIRE_NUMPY2_HEADERS") == "1":
            numpy.append("-DPYTHON_REQUIRE_NUMPY2_HEADERS=ON")
        cmake = shutil.which("cmake")
        if cmake is None:
            sys.exit(f"building {NAME}-numpy from its sources needs CMake 3.25 or later, and no "
                     "cmake is on PATH: install it (Debian: apt-get install cmake), with a C++20 "
                     "compiler and Python's headers (python3-dev), and build again")
        subprocess.run([cmake, "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DBUILD_TESTING=OFF", "-DBUILD_BENCHMARKS=OFF",
                        "-DBUILD_OCTAVE_MODULES=OFF", "-DBUILD_MATLAB_MODULES=OFF",
                        "-DBUILD_RELEASE_FILES=OFF", "-DPYTHON_PACKAGE_ONLY=ON",
                        "-DBUILD_PYTHON_PACKAGE=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON",
                        f"-DPython3_EXECUTABLE={sys.executable}",
                        f"-DCMAKE_CXX_FLAGS={prefix_maps}", *numpy], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(8, os.cpu_count() or 1)))
        subprocess.run([cmake, "--build", str(build), "--target", "python_package",
                        "--parallel", jobs], check=True)
        package = build / "python" / "package" / NAME
        if not (package / Path(self.get_ext_filename(ext.name)).name).is_file():
            sys.exit(f"the build made no {self.get_ext_filename(ext.name)} in {package}: is "
                     "NumPy installed for this Python, with Python's headers (python3-dev)?")
        if EDITABLE:
            return
        target.mkdir(parents=True, exist_ok=True)
        for file in sorted(package.iterdir()):
            if file.is_file():
                shutil.copyfile(file, target / file.name)


setup(
    version=VERSION,
    packages=[],
    py_modules=[],
    ext_modules=[Extension(f"{NAME}._{NAME}", sources=[])],
    cmdclass={"build_ext": CMakeBuild, "sdist": SourceDistribution},
    zip_safe=False,
    # For an editable install, the folder of the package the build assembles, which setuptools
    # then names in a .pth file.
    package_dir={"": str(EDITABLE_PACKAGE_ROOT.relative_to(ROOT))} if EDITABLE else {},
    # setuptools' own build folder inside the project's usual one, apart from a CMake build there.
    options={"build": {"build_base": "build/setuptools"}},
)
