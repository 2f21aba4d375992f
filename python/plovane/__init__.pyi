import os
from typing import Optional, Union

import numpy as np
import numpy.typing as npt

Input = Union[npt.NDArray[np.uint8], npt.NDArray[np.uint16], bytes, bytearray, memoryview, str,
              os.PathLike[str]]

def version() -> str: ...

class Picture:
    exit_code: int
    console: str
    bmp: Optional[bytes]
    pixels: Optional[npt.NDArray[np.uint8]]
    error_line: int
    error_message: Optional[str]
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    def png(self) -> bytes: ...
    def jpeg(self, quality: int = ...) -> bytes: ...
    def webp(self, quality: int = ..., lossless: bool = ...) -> bytes: ...
    def save(
        self, path: Union[str, os.PathLike[str]], quality: int = ..., lossless: bool = ...
    ) -> None: ...
    def _repr_png_(self) -> Optional[bytes]: ...

class PlovaneError(Exception):
    line: int
    message: str
    console: str
    exit_code: int
    picture: Picture

def render(
    script: Union[str, bytes],
    input: Optional[Input] = ...,
    *,
    threads: int = ...,
    name: Optional[str] = ...,
    check: bool = ...,
) -> Picture: ...
