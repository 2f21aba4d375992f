"""Plovane: a tiny script becomes a picture, or is run over every pixel of a picture.

    import plovane
    pic = plovane.render("S 320,200\nBC 8,12,40\nLC 255,190,110\nD G2C,12%\n")
    pic.pixels          # numpy.ndarray, uint8, (height, width, 3), top row first, RGB
    pic.save("glow.png")

A render runs without the GIL, so renders in several Python threads run at once; from asyncio,
``await asyncio.to_thread(plovane.render, script)``. Ctrl-C stops a render between its rows and
raises KeyboardInterrupt.
"""

from __future__ import annotations

import os
from typing import Optional, Union

import numpy as np

from . import _plovane

__all__ = ["Picture", "PlovaneError", "render", "version"]


def version() -> str:
    """The version the banner prints: "Plovaner V1.93a"."""
    return _plovane.version()


def _text(raw: bytes) -> str:
    return raw.decode("utf-8", errors="replace")


class Picture:
    """What a render made: its pixels, its BMP file, what the program prints, its exit code."""

    def __init__(self, fields: dict, script: bytes) -> None:
        self.exit_code: int = fields["exit_code"]
        self.console: str = _text(fields["console"])
        self.bmp: Optional[bytes] = fields["bmp"]
        self.pixels: Optional[np.ndarray] = fields["pixels"]
        self.error_line: int = fields["error_line"]
        self.error_message: Optional[str] = fields["error_message"]
        self._script = script

    @property
    def width(self) -> int:
        return 0 if self.pixels is None else int(self.pixels.shape[1])

    @property
    def height(self) -> int:
        return 0 if self.pixels is None else int(self.pixels.shape[0])

    def png(self) -> bytes:
        """The PNG file the program writes with -o name.png, the script in its text chunk."""
        return self._encoded("png", 92, False)

    def jpeg(self, quality: int = 92) -> bytes:
        """The JPEG file the program writes with -o name.jpg, the script in its comments."""
        return self._encoded("jpg", quality, False)

    def webp(self, quality: int = 92, lossless: bool = False) -> bytes:
        """The WebP file the program writes with -o name.webp, the script in its XMP."""
        return self._encoded("webp", quality, lossless)

    def _encoded(self, format: str, quality: int, lossless: bool) -> bytes:
        if self.pixels is None:
            raise ValueError("the render made no picture")
        pixels = np.ascontiguousarray(self.pixels)
        return _plovane.encode_file(pixels, self._script, format, quality, lossless)

    def save(
        self, path: Union[str, os.PathLike], quality: int = 92, lossless: bool = False
    ) -> None:
        """Writes the picture to path in the format of its extension: .bmp, .png, .jpg (or
        .jpeg) or .webp; quality (1 to 100) is a JPEG's or lossy WebP's, lossless a WebP's."""
        extension = os.path.splitext(os.fspath(path))[1].lower()
        if extension == ".png":
            data = self.png()
        elif extension in (".jpg", ".jpeg"):
            data = self.jpeg(quality)
        elif extension == ".webp":
            data = self.webp(quality, lossless)
        elif extension == ".bmp":
            if self.bmp is None:
                raise ValueError("the render made no picture")
            data = self.bmp
        else:
            raise ValueError(
                f"a picture is saved as .bmp, .png, .jpg or .webp, not {extension or 'nothing'}"
            )
        with open(path, "wb") as file:
            file.write(data)

    def _repr_png_(self) -> Optional[bytes]:
        return None if self.pixels is None else self.png()

    def __repr__(self) -> str:
        if self.pixels is None:
            return f"<plovane.Picture: no picture, exit code {self.exit_code}>"
        return f"<plovane.Picture {self.width} x {self.height}>"


class PlovaneError(Exception):
    """A render that failed: the line of its first error (0 for none), its message, what the
    program printed and its exit code."""

    def __init__(self, picture: Picture) -> None:
        self.line: int = picture.error_line
        self.message: str = picture.error_message or ""
        self.console: str = picture.console
        self.exit_code: int = picture.exit_code
        self.picture = picture
        where = f"line {self.line}: " if self.line else ""
        super().__init__(f"{where}{self.message} (exit code {self.exit_code})")


Input = Union[np.ndarray, bytes, bytearray, memoryview, str, os.PathLike]


def render(
    script: Union[str, bytes],
    input: Optional[Input] = None,
    *,
    threads: int = 0,
    name: Optional[str] = None,
    check: bool = True,
) -> Picture:
    """Renders script (text, or its bytes), or with input runs it over that picture: a numpy
    array (height, width, 3 or 4; uint8 or uint16), a picture file's bytes (BMP, PNG, JPEG) or
    a path to one. threads 0 uses every core; name is the script's name the console shows.
    Raises PlovaneError when the render fails, unless check is False."""
    raw = script.encode("utf-8") if isinstance(script, str) else bytes(script)
    input_bytes = None
    input_pixels = None
    input_name = None
    if isinstance(input, np.ndarray):
        input_pixels = input
        if input_pixels.ndim == 3 and input_pixels.dtype in (np.uint8, np.uint16):
            # The pixels must be packed; the rows may lie apart.
            if input_pixels.strides[1:] != (
                input_pixels.shape[2] * input_pixels.itemsize,
                input_pixels.itemsize,
            ):
                input_pixels = np.ascontiguousarray(input_pixels)
        input_name = "pixels"
    elif isinstance(input, (bytes, bytearray, memoryview)):
        input_bytes = bytes(input)
    elif input is not None:
        path = os.fspath(input)
        with open(path, "rb") as file:
            input_bytes = file.read()
        input_name = os.path.basename(path)
    fields = _plovane.render(raw, name, input_bytes, input_pixels, input_name, threads)
    picture = Picture(fields, raw)
    if check and picture.exit_code != 0:
        raise PlovaneError(picture)
    return picture
