# The manual's Sphinx configuration. doc/tools/build_manual.py stages these sources beside the
# pages it writes from the build (the reference, the worked example's output) and runs Sphinx on
# the staged copy, with the version, the year and the package's folder in the environment.
import os
import sys

project = "legendremodes"
author = "the legendremodes developers"
version = release = os.environ["MANUAL_VERSION"]
copyright = f"{os.environ['MANUAL_YEAR']}, {author}"

extensions = ["sphinx.ext.autodoc", "sphinx.ext.napoleon", "sphinx.ext.doctest"]
# The Python reference is read from the package the build assembled.
sys.path.insert(0, os.environ["MANUAL_PYTHON_PACKAGE"])
autodoc_member_order = "bysource"
autodoc_typehints = "none"
napoleon_google_docstring = False
napoleon_numpy_docstring = True
# The examples in the pages run against the same package (sphinx-build -b doctest); those of
# dask arrays where dask is there.
doctest_global_setup = """
import numpy as np
try:
    import dask
except ImportError:
    dask = None
"""

master_doc = "index"
exclude_patterns = ["tools", "tests", "examples", "layout.md", "CMakeLists.txt"]
templates_path = []
html_theme = "alabaster"
html_title = f"legendremodes {version}"
html_theme_options = {"show_powered_by": False, "page_width": "1180px", "sidebar_width": "260px"}
html_show_sourcelink = False
html_copy_source = False
# Every page works from the file system: no address outside the manual.
html_use_opensearch = ""
pygments_style = "sphinx"
# A plain :: block is a display (formulas, a session, a command), coloured as no language.
highlight_language = "none"
# psi'' is a second derivative, not a closing quote.
smartquotes = False
default_role = "literal"


# The docstrings are plain text as help() shows it, with NumPy's sections: a paragraph ending in
# a colon before an indented block introduces a display (formulas, not a quotation), and |x| and
# q**2 are the reader's notation, not markup. Written as such for Sphinx, before napoleon reads
# the sections.
def docstring_as_text(app, what, name, obj, options, lines):
    import re

    literal_indent = None
    for i, line in enumerate(lines):
        indent = len(line) - len(line.lstrip())
        if literal_indent is not None:
            if line.strip() and indent <= literal_indent:
                literal_indent = None
            else:
                continue
        if line.lstrip().startswith(">>>"):
            continue
        following = next((later for later in lines[i + 1:] if later.strip()), "")
        starts_display = (line.rstrip().endswith(":") and i + 1 < len(lines)
                          and not lines[i + 1].strip()
                          and len(following) - len(following.lstrip()) > indent
                          and not following.lstrip().startswith(">>>"))
        parts = re.split(r"(``.*?``)", line)
        for k in range(0, len(parts), 2):
            parts[k] = parts[k].replace("\\", "\\\\").replace("|", "\\|").replace("*", "\\*")
        lines[i] = "".join(parts)
        if starts_display and not line.rstrip().endswith("::"):
            lines[i] += ":"
            literal_indent = indent


def setup(app):
    app.connect("autodoc-process-docstring", docstring_as_text, priority=400)
