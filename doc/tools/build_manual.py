"""Builds the manual, HTML that works from the file system, from doc/ and from what the build
made: the reference of every face is written here from the code and the help texts (never
typed twice), and the worked example's output is what its scripts print when they run.

    build_manual.py --source SOURCE_ROOT --out FOLDER --modules modules.txt
        --header legendremodes.h --fortran legendremodes.f90 --python-package DIR
        --octave-cli PROGRAM --octave-modules DIR --version VERSION --news NEWS
        [--builder html|doctest]

It stages doc/ into FOLDER/source with the written pages (the reference in reference/, what
they include in generated/) and runs
Sphinx there, every warning an error, into FOLDER/html (or, with --builder doctest, runs every
example of the pages against the package instead).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def last_commit_time(source):
    """The time stamp of the last commit (every release file carries it), else
    SOURCE_DATE_EPOCH, else 0."""
    try:
        return int(subprocess.run(["git", "-C", str(source), "log", "-1", "--format=%ct"],
                                  capture_output=True, text=True, check=True).stdout)
    except (subprocess.CalledProcessError, ValueError, FileNotFoundError):
        return int(os.environ.get("SOURCE_DATE_EPOCH", "0"))


def modules_of(modules_file):
    names = []
    for line in Path(modules_file).read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            names.append(line)
    return names


def help_block(m_file):
    """The Texinfo help of a module: the first ## block of its .m file."""
    lines = []
    for line in Path(m_file).read_text().splitlines():
        if not line.startswith("##"):
            break
        lines.append(re.sub(r"^## ?", "", line))
    if lines and "-*- texinfo -*-" in lines[0]:
        lines = lines[1:]
    return "\n".join(lines)


def octave_help_html(m_file, work):
    """A module's help as HTML, by makeinfo (Octave's own help takes the same Texinfo): the
    definition alone, without makeinfo's page around it. Texinfo writes '' and ' as
    typographic quotes; the help texts mean primes (psi''), so they stay as typed."""
    texi = Path(work) / "help.texi"
    texi.write_text("\\input texinfo\n@setfilename help.info\n@settitle help\n@node Top\n@top\n\n"
                    + help_block(m_file) + "\n@bye\n")
    html = Path(work) / "help.html"
    subprocess.run(["makeinfo", "--html", "--no-split", "--no-headers", "--disable-encoding",
                    "-o", str(html), str(texi)], check=True, capture_output=True)
    text = html.read_text(encoding="utf-8")
    # Texinfo 6 writes <dl class="def">, Texinfo 7 <dl class="first-deftypefn">.
    body = re.search(r'<dl class="[^"]*def[^"]*">.*</dl>', text, re.S)
    if not body:
        sys.exit(f"makeinfo wrote no definition for {m_file}")
    body = body.group(0)
    # The anchor links, the empty category and the index ids of a page of its own.
    body = re.sub(r"<a\b[^>]*copiable[^>]*>.*?</a>", "", body, flags=re.S)
    body = re.sub(r"<span class=.category[^>]*>: </span>", "", body)
    body = re.sub(r' id="index-[^"]*"', "", body)
    for typographic, typed in (("&rsquo;", "'"), ("&lsquo;", "`"), ("&rdquo;", "''"),
                               ("&ldquo;", "``"), ("\u2019", "'"), ("\u2018", "`"),
                               ("\u201d", "''"), ("\u201c", "``")):
        body = body.replace(typographic, typed)
    return '<div class="octave-help">\n' + body + "\n</div>\n"


def octave_reference(modules, source, generated, work):
    page = ["Octave and MATLAB functions", "===========================", "",
            "Each function's help, as ``help <function>`` shows it in GNU Octave and in MATLAB,",
            "with the identifiers of the errors it raises. Every function is the same in both",
            "hosts, bit for bit.", ""]
    for module in modules:
        html = generated / f"octave_{module}.html"
        html.write_text(octave_help_html(source / module / f"{module}.m", work))
        page += [f".. _octave-{module}:", "", module, "-" * len(module), "",
                 ".. raw:: html", f"   :file: ../generated/octave_{module}.html", ""]
    (generated.parent / "reference" / "octave.rst").write_text("\n".join(page))


C_NAME = re.compile(r"\b(lm_[a-z_]+|LM_[A-Z_0-9]+)\b")


def c_text(comment, known):
    """A header comment as reStructuredText: the library's names as references to their
    entries, `name` as literal, and the rest as it stands."""
    text = re.sub(r"^\s*/?\*+ ?|\s*\*/$", "", comment, flags=re.M).strip()
    text = text.replace("\\", "\\\\").replace("*", "\\*").replace("|", "\\|")
    text = re.sub(r"`([^`]+)`", r"``\1``", text)

    def named(match):
        name = match.group(1)
        if name in known:
            role = "func" if name.startswith("lm_") else "macro"
            return f":c:{role}:`{name}`"
        return f"``{name}``"
    return C_NAME.sub(named, text)


def c_reference(header, example, generated):
    """The C functions and constants, each with the comment the header states it with, after
    the library's first program."""
    shutil.copy(example, generated / "example.c")
    text = Path(header).read_text()
    heading = re.match(r"/\*.*?\*/", text, re.S).group(0)
    entries = []  # (kind, name, declaration, comment)
    pending = ""
    # A comment, a constant (#define LM_...) or a function declaration (ending in LM_NOEXCEPT;).
    declarations = re.compile(r"(/\*.*?\*/)|^#define (LM_\w+)( [^\n]*)?$"
                              r"|^((?:const |void |double |int )[^;/#]*?\)) LM_NOEXCEPT;",
                              re.S | re.M)
    for match in declarations.finditer(text[len(heading):]):
        comment, macro, value, function = match.groups()
        if comment:
            pending = comment
        elif macro and macro != "LM_NOEXCEPT":
            entries.append(("macro", macro, (value or "").strip(), pending))
            pending = ""
        elif function:
            declaration = " ".join(function.split())
            name = re.search(r"(lm_\w+)\(", declaration).group(1)
            entries.append(("function", name, declaration, pending))
            pending = ""
    known = {name for _, name, _, _ in entries}
    page = ["C functions and constants", "=========================", "",
            "From the header ``legendremodes.h`` as the build writes it; the same functions",
            "are declared for Fortran in :doc:`fortran`.", "", c_text(heading, known), "",
            "A first program, ``example.c``, installed with the library in",
            "``share/doc/legendremodes`` (a test builds and runs it against the installed",
            "library):", "", ".. literalinclude:: ../generated/example.c", "   :language: c", ""]
    for kind, name, declaration, comment in entries:
        if kind == "macro":
            page += [f".. c:macro:: {name}", ""]
            page += [f"   ``{name}`` is ``{declaration}``.", ""] if declaration else []
        else:
            page += [f".. c:function:: {declaration}", ""]
        body = c_text(comment, known) if comment else ""
        page += ["   " + line if line else "" for line in body.splitlines()] + [""]
    (generated.parent / "reference" / "c.rst").write_text("\n".join(page))


def python_reference(package_root, stage):
    """The package's page: its docstring, then every public name (``__all__``) with its own,
    as the built package states them."""
    listing = subprocess.run(
        [sys.executable, "-c", "import inspect, legendremodes as m; print('\\n'.join("
         "('class ' if inspect.isclass(getattr(m, n)) else 'function ') + n for n in m.__all__))"],
        env=dict(os.environ, PYTHONPATH=package_root, PYTHONDONTWRITEBYTECODE="1"),
        capture_output=True, text=True, check=True).stdout.split("\n")
    page = ["The Python package", "==================", "", ".. automodule:: legendremodes",
            "   :no-members:", ""]
    for line in filter(None, listing):
        kind, name = line.split()
        page += [f".. auto{kind}:: legendremodes.{name}"]
        page += ["   :no-members:", ""] if kind == "class" else [""]
    (stage / "reference" / "python.rst").write_text("\n".join(page))


def run_examples(args, stage, generated):
    """The worked example's output, as its scripts print it when they run here."""
    environment = dict(os.environ, PYTHONPATH=args.python_package)
    python = subprocess.run([sys.executable, str(stage / "examples" / "transfer_matrix.py")],
                            env=environment, capture_output=True, text=True, check=True)
    (generated / "transfer_matrix_python.txt").write_text(python.stdout)
    octave = subprocess.run(
        [args.octave_cli, "--no-history", "--no-init-file", "--no-window-system", "--quiet",
         "--eval", 'warning ("off", "Octave:shadowed-function"); '
                   f'addpath ("{args.octave_modules}"); source ("transfer_matrix.m")'],
        cwd=stage / "examples", capture_output=True, text=True, check=True)
    (generated / "transfer_matrix_octave.txt").write_text(octave.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("source", "out", "modules", "header", "fortran", "python-package",
                   "octave-cli", "octave-modules", "version", "news"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--builder", default="html", choices=("html", "doctest"))
    args = parser.parse_args()
    source = Path(args.source).resolve()
    out = Path(args.out).resolve()
    stage = out / "source"
    if stage.exists():
        shutil.rmtree(stage)
    shutil.copytree(source / "doc", stage, ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(args.news, stage / "NEWS.txt")
    generated = stage / "generated"
    generated.mkdir()
    with tempfile.TemporaryDirectory() as work:
        octave_reference(modules_of(args.modules), source, generated, work)
    c_reference(args.header, source / "bindings" / "c" / "example.c", generated)
    python_reference(args.python_package, stage)
    shutil.copy(args.fortran, generated / "legendremodes.f90")
    run_examples(args, stage, generated)
    epoch = last_commit_time(source)
    environment = dict(os.environ, MANUAL_VERSION=args.version,
                       MANUAL_YEAR=str(time.gmtime(epoch).tm_year),
                       MANUAL_PYTHON_PACKAGE=str(Path(args.python_package).resolve()),
                       SOURCE_DATE_EPOCH=str(epoch), PYTHONDONTWRITEBYTECODE="1")
    target = out / args.builder
    if target.exists():
        shutil.rmtree(target)  # no page of an earlier build stays behind
    command = [sys.executable, "-m", "sphinx", "-W", "--keep-going", "-q", "-b", args.builder,
               "-d", str(out / "doctrees" / args.builder), "-E", str(stage), str(target)]
    if subprocess.run(command, env=environment).returncode != 0:
        sys.exit(f"the manual does not build without warnings ({' '.join(command)})")
    if args.builder == "html":
        (target / ".buildinfo").unlink(missing_ok=True)
        print(f"the manual is in {target}/index.html")


if __name__ == "__main__":
    main()
