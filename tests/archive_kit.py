"""What the archive tool's tests share: one run of a built program with
its output kept, and picture files made by make_sample."""

import os
import subprocess

from other_users import as_user


def run_tool(args, cwd=None, user=None, *, text=True,
             stdin=subprocess.DEVNULL, **more):
    """Runs args (paths, texts or bytes) to their end with stdout and stderr
    kept, as text (undecodable bytes replaced) or, text=False, as bytes;
    user: a uid to run as."""
    if user is not None:
        more["preexec_fn"] = as_user(user)
    return subprocess.run(
        [a if isinstance(a, bytes) else os.fsencode(str(a)) for a in args],
        cwd=cwd, stdin=stdin, capture_output=True, text=text,
        errors="replace" if text else None, **more)


def make_picture(make_sample, path, kind="im", length=351937, *, time=None,
                 bar=None, seed=None, spikes=None):
    """A picture file made by make_sample at path (text or bytes), the
    folders on its way made; an option left None keeps make_sample's
    default."""
    path = os.fsencode(path)
    os.makedirs(os.path.dirname(path) or b".", exist_ok=True)
    args = [os.fsencode(make_sample), f"--kind={kind}".encode(),
            f"--length={length}".encode()]
    for name, value in (("time", time), ("bar-row", bar), ("seed", seed),
                        ("spikes", spikes)):
        if value is not None:
            args.append(f"--{name}={value}".encode())
    subprocess.run(args + [b"-o", path], check=True)
