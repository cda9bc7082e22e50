"""The environment that runs a program with the library of
refusing_shim.cpp loaded, so that its file system refuses what the list
names ("tmpfile", "link" or both)."""


def refusing(env, shim, refuse):
    """A copy of env, with the shim loaded to refuse what refuse names
    when it names anything. A sanitizer build would stop at a library
    loaded before its own runtime, so it is told not to look."""
    env = dict(env)
    if refuse:
        env.update(LD_PRELOAD=shim, CCD_REFUSE=refuse,
                   ASAN_OPTIONS=env.get("ASAN_OPTIONS", "") +
                   ":verify_asan_link_order=0")
    return env
