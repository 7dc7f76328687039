"""The package's functions and their results between processes: each function pickled by name
and its results pickled back, through multiprocessing and through a dask.distributed cluster of
two worker processes, give the bits and the types of one process; dask arrays computed on the
cluster too."""
import logging
import multiprocessing
import os

import dask
import dask.array as da
import distributed
import numpy as np
import pytest

import legendremodes
from legendremodes import _legendremodes as extension
from legendremodes_testing import assert_same_bits, assert_same_results, random_values, results_of

MODULES = os.environ.get("LEGENDREMODES_MODULES", "").split()
# The cluster's event loop, of Debian 12's tornado, warns of its own use of it.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")


def calls():
    """(name, arguments) of calls of every function: a batch and a single input each, the
    mode vectors of a mode-vector module, or points and a degree (legendre's form)."""
    rng = np.random.default_rng(40)
    made = []
    for name in MODULES:
        modes = getattr(extension, f"{name}_modes", None)
        if modes is not None:
            batch = random_values(rng, (6, modes + 1))
            made += [(name, (batch,)), (name, (batch[0],))]
        else:
            made += [(name, (rng.random((5, 3)), 7)), (name, (0.25, 3))]
    assert made, "LEGENDREMODES_MODULES names no module (CTest sets it)"
    return made


def test_results_go_through_multiprocessing():
    context = multiprocessing.get_context("spawn")  # a fresh interpreter, which imports all
    with context.Pool(2) as pool:
        sent = [(name, pool.apply_async(getattr(legendremodes, name), arguments))
                for name, arguments in calls()]
        for (name, arguments), (_, result) in zip(calls(), sent, strict=True):
            assert_same_results(result.get(timeout=120), getattr(legendremodes, name)(*arguments),
                                name)


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None,
                                  silence_logs=logging.ERROR) as cluster, \
            distributed.Client(cluster) as connected:
        yield connected


def test_results_go_through_a_cluster_of_two_worker_processes(client):
    workers = client.run(os.getpid)
    assert len(set(workers.values())) == 2 and os.getpid() not in workers.values()
    for name, arguments in calls():
        function = getattr(legendremodes, name)
        assert_same_results(client.submit(function, *arguments, pure=False).result(),
                            function(*arguments), name)


def test_dask_arrays_are_computed_on_the_cluster(client):
    for name, arguments in calls():
        function = getattr(legendremodes, name)
        want = function(*arguments)
        lazy = function(da.from_array(np.asarray(arguments[0]), chunks=2), *arguments[1:])
        assert type(lazy) is (type(want) if isinstance(want, tuple) else da.Array), name
        computed = dask.compute(*results_of(lazy), scheduler=client)
        for part, expected in zip(computed, results_of(want), strict=True):
            assert_same_bits(part, expected, name)
