"""The Python package against the program: every example and conversion example gives the
program's bytes and pixels, numpy pixels convert as a PNG of them, errors, threads, Ctrl-C.

PLOVANE_BINARY names the program; PLOVANE_SOURCE_DIR the source tree (its examples/ and
tests/fixtures/)."""

import os
import pathlib
import signal
import subprocess
import sys
import textwrap
import threading

import numpy as np
import pytest

import plovane

SOURCE = pathlib.Path(os.environ.get("PLOVANE_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
BINARY = os.environ.get("PLOVANE_BINARY", str(SOURCE / "build" / "plovane"))
EXAMPLES = SOURCE / "examples"
FIXTURES = SOURCE / "tests" / "fixtures" / "pictures"
GLOW = "S 64,40\nBC 8,12,40\nLC 255,190,110\nD G2C,12%\n"


def run_program(directory, *args):
    return subprocess.run(
        [BINARY, *args], cwd=directory, stdin=subprocess.DEVNULL, capture_output=True, check=False
    )


def pixels_of_bmp(bmp):
    """The RGB pixels, top row first, of a 24-bit BMP as the program writes it."""
    offset = int.from_bytes(bmp[10:14], "little")
    width = int.from_bytes(bmp[18:22], "little", signed=True)
    height = int.from_bytes(bmp[22:26], "little", signed=True)
    row = (3 * width + 3) // 4 * 4
    rows = np.frombuffer(bmp, np.uint8, row * abs(height), offset).reshape(abs(height), row)
    pixels = rows[:, : 3 * width].reshape(abs(height), width, 3)[:, :, ::-1]
    return pixels if height < 0 else pixels[::-1]


def example_cases():
    for script in sorted(EXAMPLES.glob("*.txt")):
        yield pytest.param(script, None, id=script.stem)
    for script in sorted((EXAMPLES / "convert").glob("*.txt")):
        yield pytest.param(script, EXAMPLES / "convert" / "sample.bmp", id="convert-" + script.stem)


@pytest.mark.parametrize("script,picture", example_cases())
def test_examples_give_the_programs_bytes_and_pixels(tmp_path, script, picture):
    (tmp_path / script.name).write_bytes(script.read_bytes())
    args = [script.name]
    if picture is not None:
        (tmp_path / picture.name).write_bytes(picture.read_bytes())
        args.append(picture.name)
    program = run_program(tmp_path, *args)
    written = sorted(p for p in tmp_path.glob("*.bmp") if p.name != "sample.bmp")
    pic = plovane.render(
        script.read_bytes(), input=None if picture is None else picture, name=script.name,
        check=False,
    )
    assert pic.exit_code == program.returncode
    assert pic.console.encode() == program.stdout
    assert len(written) == 1
    assert pic.bmp == written[0].read_bytes()
    assert np.array_equal(pic.pixels, pixels_of_bmp(pic.bmp))
    assert (pic.width, pic.height) == (pic.pixels.shape[1], pic.pixels.shape[0])


def fixture_array(name, channels, dtype):
    """A 13 x 9 fixture's raw RGBA (16-bit channels big-endian) as an array of that form."""
    raw = (FIXTURES / f"{name}.rgba").read_bytes()
    big = np.dtype(dtype).newbyteorder(">")
    rgba = np.frombuffer(raw, big).reshape(9, 13, 4).astype(dtype)
    return np.ascontiguousarray(rgba[:, :, :channels])


@pytest.mark.parametrize(
    "name,channels,dtype",
    [("rgb-8", 3, np.uint8), ("rgba-8", 4, np.uint8), ("rgb-16", 3, np.uint16),
     ("rgba-16", 4, np.uint16)],
)
def test_numpy_pixels_convert_as_the_png_of_the_same_pixels(name, channels, dtype):
    script = "QL 256\nFI\nCC 255,200,150\n"
    png = FIXTURES / f"{name}.png"
    from_png = plovane.render(script, input=png)
    pixels = fixture_array(name, channels, dtype)
    bits = channels * np.dtype(dtype).itemsize * 8
    from_array = plovane.render(script, input=pixels)
    assert from_array.bmp == from_png.bmp
    assert f"size(13,9) {bits}-bit pixels \n" in from_array.console
    # A view whose rows lie apart, and one whose pixels do not (copied first), give the same.
    wide = np.zeros((9, 20, channels), dtype)
    wide[:, :13] = pixels
    assert plovane.render(script, input=wide[:, :13]).bmp == from_png.bmp
    assert plovane.render(script, input=np.asfortranarray(pixels)).bmp == from_png.bmp
    # A file's bytes are the same as its path.
    assert plovane.render(script, input=png.read_bytes()).bmp == from_png.bmp


def test_save_writes_the_programs_files(tmp_path):
    (tmp_path / "glow.txt").write_text(GLOW)
    assert run_program(tmp_path, "glow.txt", "-o", "program.png").returncode == 0
    pic = plovane.render(GLOW)
    pic.save(tmp_path / "glow.png")
    pic.save(str(tmp_path / "glow.bmp"))
    assert (tmp_path / "glow.png").read_bytes() == (tmp_path / "program.png").read_bytes()
    assert pic._repr_png_() == (tmp_path / "program.png").read_bytes()
    assert (tmp_path / "glow.bmp").read_bytes() == pic.bmp
    with pytest.raises(ValueError):
        pic.save(tmp_path / "glow.gif")
    # JPEG and WebP, at a chosen quality and lossless, are the program's files too.
    cases = [
        ("glow.jpg", {}, []),
        ("glow.jpeg", {"quality": 60}, ["--quality", "60"]),
        ("glow.webp", {"quality": 80}, ["--quality", "80"]),
        ("glow.webp", {"lossless": True}, ["--lossless"]),
    ]
    for name, options, flags in cases:
        program = "program" + os.path.splitext(name)[1]
        assert run_program(tmp_path, "glow.txt", *flags, "-o", program).returncode == 0
        pic.save(tmp_path / name, **options)
        assert (tmp_path / name).read_bytes() == (tmp_path / program).read_bytes(), name
    with pytest.raises(ValueError):
        pic.save(tmp_path / "glow.jpg", quality=0)


def test_errors_raise_or_come_back():
    with pytest.raises(plovane.PlovaneError) as raised:
        plovane.render("S 8,8\nLC 255,0 XY\n")
    error = raised.value
    assert (error.line, error.message, error.exit_code) == (2, "3rd parameter not found.", 1)
    assert "3rd parameter not found." in error.console
    pic = plovane.render("S 8,8\nLC 255,0 XY\n", check=False)
    assert pic.exit_code == 1 and pic.pixels is None and pic.bmp is None
    assert pic._repr_png_() is None
    with pytest.raises(ValueError):
        plovane.render("FI\n", input=np.zeros((4, 4, 2), np.uint8))
    with pytest.raises(ValueError):
        plovane.render("FI\n", input=np.zeros((4, 4, 3), np.float32))
    with pytest.raises(FileNotFoundError):
        plovane.render("FI\n", input="no-such-picture.png")


def test_threads_give_what_each_gives_alone_and_run_at_once():
    scripts = [GLOW, "S 33,17\nBC 0,0,40\nLC 255,255,255\nD H2C,20%\n", "S 20,31\nG 2.2\n"]
    alone = [plovane.render(s, threads=2).bmp for s in scripts]
    together = [None] * len(scripts)

    def work(i):
        for _ in range(3):
            together[i] = plovane.render(scripts[i], threads=2).bmp

    running = [threading.Thread(target=work, args=(i,)) for i in range(len(scripts))]
    for t in running:
        t.start()
    for t in running:
        t.join()
    assert together == alone

    # While one long render runs, this thread runs Python: the render holds no GIL. Held, this
    # thread could count only until the render thread took it back (one switch interval).
    turns = 0
    during = []

    def long_render():
        before = turns
        plovane.render("S 4000,4000\nLC 255,190,110\nD G2C,12%\nD H2C,20%\n", threads=1)
        during.append(turns - before)

    rendering = threading.Thread(target=long_render)
    rendering.start()
    while rendering.is_alive():
        turns += 1
    rendering.join()
    assert during[0] > 100000
    assert plovane.version() == "Plovaner V1.93a"


def test_ctrl_c_stops_a_long_render():
    child = textwrap.dedent(
        """
        import os, signal, threading, plovane
        threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
        try:
            plovane.render("S 8000,8000\\nLC 255,190,110\\nD G2C,12%\\nD H2C,20%\\n", threads=1)
            print("completed")
        except KeyboardInterrupt:
            print("interrupted")
        """
    )
    result = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True,
                            check=False)
    assert result.stdout.strip() == "interrupted", result.stderr
