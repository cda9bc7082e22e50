"""Users other than the one the tests run as, for the cases of links and
folders that belong to someone else and of a user whom a folder's mode
keeps out. As root these are user ids that no account uses: the kernel
knows a user by the number alone, so that files are given to them with
chown and a child process becomes one with setuid, and nothing is added
to the system's accounts. As any other user there are none. Also what a
run must leave of theirs as it was: every folder and file under one."""

import grp
import os
import pwd
import subprocess


def spare_uids(count, first=61000):
    """count user ids, each with a group of the same number, that no
    account or group uses; None when not root."""
    if os.geteuid() != 0:
        return None
    found, uid = [], first
    while len(found) < count:
        try:
            pwd.getpwuid(uid)
        except KeyError:
            try:
                grp.getgrgid(uid)
            except KeyError:
                found.append(uid)
        uid += 1
    return found


def as_user(uid):
    """For preexec_fn: the child becomes the user uid, in its own group and
    no other."""
    def become():
        os.setgroups([])
        os.setgid(uid)
        os.setuid(uid)
    return become


def cannot_run(program, uid):
    """Why the user uid cannot run program (a folder on its way closed to
    others, say), or None when it can."""
    try:
        done = subprocess.run([program, "--version"], preexec_fn=as_user(uid),
                              stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=20)
    except OSError as error:
        return f"user {uid} cannot run {program}: {error}"
    if done.returncode != 0:
        return (f"user {uid} cannot run {program}: "
                f"{done.stderr.decode(errors='replace').strip()}")
    return None


def victim_and_planter(program):
    """Two users who can run program, one whose files a run must keep and
    one who plants links to them; with None, the note why there are none."""
    users = spare_uids(2)
    if users is None:
        return None, ("note: not root, so the folder links of another user "
                      "are not tried")
    reason = cannot_run(program, users[0])
    if reason:
        return None, (f"note: {reason}; folder links of another user are "
                      "not tried")
    return users, None


def tree(top):
    """Every folder and file under top, a file with its bytes."""
    found = {}
    for where, folders, files in os.walk(top):
        for name in folders:
            found[os.path.join(where, name)] = None
        for name in files:
            with open(os.path.join(where, name), "rb") as f:
                found[os.path.join(where, name)] = f.read()
    return found
