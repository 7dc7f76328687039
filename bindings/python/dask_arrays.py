"""dask arrays among the package's inputs: each function maps itself over their chunks lazily,
as dask's own functions do, instead of letting NumPy compute the whole array at once."""
import sys


def dask_array_module(value):
    """dask.array where `value` is one of its arrays, else None. Such an array exists only once
    dask.array is imported, so nothing is imported here."""
    module = sys.modules.get("dask.array")
    if module is not None and isinstance(value, module.Array):
        return module
    return None


def no_out_for(name, out):
    """The TypeError of out= given with a dask array, whose results are new dask arrays."""
    if out is not None:
        raise TypeError(f"{name}: out= takes NumPy arrays; a dask array's results are new dask "
                        "arrays (compute them, or store them with dask.array.store)")
