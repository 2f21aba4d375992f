# The native module: src/module.cpp with the engine taken in whole from libplovane_pic.a (the
# library compiled as position-independent code), so the wheel needs no library of Plovane's
# own. PLOVANE_PIC_LIBRARY names that file; by default it is the one in ../build.
# PLOVANE_SOURCE_DIR names the source tree (its include/ and src/) for a copy of this folder built
# elsewhere; by default it is the folder above this one.
import os
import sysconfig

from setuptools import Extension, setup

here = os.path.dirname(os.path.abspath(__file__))
root = os.environ.get("PLOVANE_SOURCE_DIR", os.path.dirname(here))
library = os.environ.get("PLOVANE_PIC_LIBRARY", os.path.join(root, "build", "libplovane_pic.a"))
if not os.path.exists(library):
    raise SystemExit(f"{library} is missing: build it first (make python)")

# Debian's pybind11-dev puts its headers under /usr/include; a pip-installed pybind11 has its own.
include_dirs = [os.path.join(root, "include"), os.path.join(root, "src")]
try:
    import pybind11

    include_dirs.append(pybind11.get_include())
except ImportError:
    include_dirs.append(sysconfig.get_config_var("INCLUDEDIR") or "/usr/include")

setup(
    ext_modules=[
        Extension(
            "plovane._plovane",
            sources=["src/module.cpp"],
            include_dirs=include_dirs,
            extra_compile_args=["-std=c++20", "-fvisibility=hidden"],
            extra_objects=[library],
            libraries=["spng", "webp", "jpeg", "z"],
            language="c++",
        )
    ],
)
