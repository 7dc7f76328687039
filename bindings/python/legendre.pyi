
@overload
def legendre(x: npt.ArrayLike, N: SupportsIndex, *, out: None = ...) -> _Doubles: ...
@overload
def legendre(
    x: npt.ArrayLike, N: SupportsIndex, *, out: npt.NDArray[_Scalar]
) -> npt.NDArray[_Scalar]: ...
