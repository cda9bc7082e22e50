"""Every shell command of README.md runs, as a user would type it.

The README's commands stand in fenced blocks marked `sh`; any other fenced
block fails the test, so that no command can hide in one, and so does a
command in running text (a code span that starts with a program's name and
has words after it) that is not part of a block's line. Lines that run a
script of scripts/ are CI's: the first block must be exactly the two
commands a fresh machine starts with, and each such script must be run by
.ci/run (with the build folders CI gives it). Every other block is run
here, each as a script of its own on a pseudo-terminal with no desktop, so
that what would open a window or draw in the terminal draws in that
terminal and ends on the minus key, typed every little while:

- in a temporary folder that stands for the top of the source tree, whose
  build/ is the build under test and samples/ a copy of the source's;
- with the programs of that build installed under the folder's usr/, first
  on PATH, and the paths /usr/share/ccdpic and /usr/local/share/ccdpic of
  the commands pointing there (a longer path than the README's, so that a
  picture path the programs would read as another kind fails here too);
- HOME and the configuration folders are the folder's own, DESTDIR sends
  an installation into it, sudo runs the command as it is, and
  `apt-get install` is only simulated.

A line fails when it ends with another status than 0 (1 for ccdpic5, whose
every end has status 1), and a block fails when its output has a shell
error or the programs' note that a path reads as another kind of picture.

Usage: readme_commands_test.py BUILD_DIR. Exit 77 when the programs are
not built or a tool a block needs is missing, and nothing failed.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import fail, failures  # noqa: E402
from terminal_pty import SILENT, PtyRun  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIRST_COMMANDS = ["./scripts/run-sample.sh", "./scripts/run-tests.sh"]
# The status each program ends with when all went well.
NORMAL_STATUS = {"ccdpic5": 1}
# What in a block's output says that a command did not do what it says.
BAD_OUTPUT = [
    ("a shell error", re.compile(
        rb"command not found|No such file or directory|syntax error|"
        rb"Permission denied")),
    ("a path read as another kind of picture",
     re.compile(rb"tell the kind of\s+picture file")),
]
# The first words of a code span in running text that make it a command.
COMMAND_WORDS = ("ccdpic5", "ccdpic4", "ccdpic", "man", "cmake", "cpack",
                 "sudo", "apt", "apt-get", "python3", "node", "bash")
INSTALLED_DATA = re.compile(r"/usr(?:/local)?/share/ccdpic")
HANG_LIMIT_S = 120

def fenced_blocks(text):
    """(line number, info string, lines) of each fenced block."""
    blocks, lines = [], text.split("\n")
    i = 0
    while i < len(lines):
        opening = re.match(r"^(```+|~~~+)\s*(\S*)", lines[i])
        if not opening:
            i += 1
            continue
        fence, info, start = opening.group(1), opening.group(2), i + 1
        body = []
        i += 1
        while i < len(lines) and not lines[i].startswith(fence):
            body.append(lines[i])
            i += 1
        blocks.append((start, info, body))
        i += 1
    return blocks


def logical_lines(body):
    """The commands of a block: backslash continuations joined, blank
    lines and comments left out."""
    commands, pending = [], ""
    for line in body:
        if line.endswith("\\"):
            pending += line[:-1] + " "
            continue
        command = (pending + line).strip()
        pending = ""
        if command and not command.startswith("#"):
            commands.append(command)
    if pending.strip():
        commands.append(pending.strip())
    return commands


def check_inline_commands(text, blocks):
    """Every command of the running text stands in a block too."""
    block_lines = [line for _, _, body in blocks
                   for line in logical_lines(body)]
    prose = re.sub(r"^(```+|~~~+).*?^\1", "", text, flags=re.M | re.S)
    for span in re.findall(r"`([^`\n]+)`", prose):
        words = span.split()
        if len(words) < 2:
            continue
        first = words[0]
        if first in COMMAND_WORDS or first.startswith(("./", "../", "build/")):
            if not any(span in line for line in block_lines):
                fail(f"the command `{span}` in the text is in no block, "
                     "so nothing runs it")


def is_ci_command(command):
    return command.startswith("./scripts/")


def check_ci_commands(blocks):
    """The first block is the two first commands, and every script line
    is one that .ci/run runs."""
    with open(os.path.join(REPO, ".ci", "run")) as ci_file:
        ci_lines = [line.strip() for line in ci_file]
    if not blocks or logical_lines(blocks[0][2]) != FIRST_COMMANDS:
        fail(f"the README's first block is not {FIRST_COMMANDS}")
    for start, _, body in blocks:
        for command in filter(is_ci_command, logical_lines(body)):
            words = shlex.split(command)
            if len(words) != 1:
                fail(f"line {start}: {command!r}: a script line of the "
                     "README takes no words, as CI runs it with its own")
            if not os.access(os.path.join(REPO, words[0]), os.X_OK):
                fail(f"line {start}: {words[0]} is no executable script")
            if not any(line == words[0] or line.startswith(words[0] + " ")
                       for line in ci_lines):
                fail(f"line {start}: {words[0]} is not run by .ci/run")


def stand_in_tree(work, build):
    """The folder the blocks run in: build/ the build under test,
    samples/ a copy, the programs installed under usr/, a home of its own
    and a sudo that runs the command as it is."""
    tree = os.path.join(work, "tree")
    os.makedirs(tree)
    os.symlink(build, os.path.join(tree, "build"))
    shutil.copytree(os.path.join(REPO, "samples"),
                    os.path.join(tree, "samples"))
    prefix = os.path.join(work, "usr")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                   check=True, stdout=subprocess.DEVNULL)
    tools = os.path.join(work, "tools")
    os.makedirs(tools)
    sudo = os.path.join(tools, "sudo")
    with open(sudo, "w") as script:
        script.write('#!/bin/sh\nexec "$@"\n')
    os.chmod(sudo, 0o755)
    home = os.path.join(work, "home")
    os.makedirs(home)
    return tree, prefix, tools, home


def as_run_here(command, prefix):
    """The command with the installed data folders pointing into the
    test's installation, and apt-get install only simulated."""
    command = INSTALLED_DATA.sub(lambda _: prefix + "/share/ccdpic", command)
    return re.sub(r"\bapt-get install\b", "apt-get install --simulate",
                  command)


def block_script(commands, prefix, status_file):
    """A bash script that runs each command and writes its status."""
    lines = []
    for command in commands:
        lines.append(as_run_here(command, prefix))
        lines.append(f'echo "$?" >>{shlex.quote(status_file)}')
    return "\n".join(lines) + "\n"


def run_on_terminal(script_path, cwd, env):
    """Runs bash on the script on a pseudo-terminal of 100 x 40 cells,
    typing the minus key every 0.3 s; returns its output."""
    run = PtyRun([shutil.which("bash"), script_path], cwd, columns=100,
                 rows=40, pixels=(800, 1000), env=env, err_fd="terminal",
                 answers=SILENT)
    try:
        deadline = time.monotonic() + HANG_LIMIT_S
        while not run.finished():
            if time.monotonic() > deadline:
                fail(f"{script_path}: still running after {HANG_LIMIT_S} s")
                break
            run.type("Minus")
            run.read_for(0.3)
        run.wait_end(timeout=0)  # all it wrote before it ended
    finally:
        run.close()
    return bytes(run.output)


def program_of(command):
    words = shlex.split(command)
    return os.path.basename(words[0]) if words else ""


def run_block(start, commands, tree, prefix, tools, home, work):
    status_file = os.path.join(work, f"status-{start}")
    script_path = os.path.join(work, f"block-{start}.sh")
    with open(script_path, "w") as script:
        script.write(block_script(commands, prefix, status_file))
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "NO_COLOR")}
    env.update({
        "PATH": f"{prefix}/bin:{tools}:{env.get('PATH', '/usr/bin:/bin')}",
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CONFIG_DIRS": os.path.join(home, "xdg"),
        "DESTDIR": os.path.join(work, "stage"),
        "MANPATH": f"{prefix}/share/man",
        "MANPAGER": "cat",
        "PAGER": "cat",
        "TERM": "xterm-256color",
    })
    output = run_on_terminal(script_path, tree, env)
    statuses = []
    if os.path.exists(status_file):
        with open(status_file) as lines:
            statuses = [int(line) for line in lines]
    for index, command in enumerate(commands):
        if index >= len(statuses):
            fail(f"line {start}: {command!r} did not finish")
            continue
        wanted = NORMAL_STATUS.get(program_of(command), 0)
        if statuses[index] != wanted:
            fail(f"line {start}: {command!r} ended with status "
                 f"{statuses[index]}, not {wanted}")
    for what, pattern in BAD_OUTPUT:
        found = pattern.search(output)
        if found:
            around = output[max(0, found.start() - 300):found.end() + 100]
            fail(f"block at line {start}: {what}: "
                 f"{around.decode(errors='replace')!r}")


def main():
    build = os.path.abspath(sys.argv[1])
    for name in ("ccdpic5", "ccdpic4", "ccdpic"):
        if not os.access(os.path.join(build, name), os.X_OK):
            print(f"SKIP: {name} is not built")
            return 77
    with open(os.path.join(REPO, "README.md")) as readme:
        text = readme.read()
    blocks = fenced_blocks(text)
    check_inline_commands(text, blocks)
    for start, info, _ in blocks:
        if info != "sh":
            fail(f"line {start}: a fenced block marked {info!r}: the "
                 "README's blocks are shell commands, marked sh")
    check_ci_commands(blocks)
    run_here = [(start, [c for c in logical_lines(body)
                         if not is_ci_command(c)])
                for start, info, body in blocks if info == "sh"]
    run_here = [(start, commands) for start, commands in run_here if commands]
    needed = {program_of(c) for _, commands in run_here for c in commands}
    missing = sorted(tool for tool in needed - {"cd", "ccdpic5", "ccdpic4",
                                                 "ccdpic", "sudo", ""}
                     if not tool.startswith("(") and shutil.which(tool) is None)
    if missing and not failures:
        print(f"SKIP: no {' '.join(missing)}")
        return 77
    work = tempfile.mkdtemp(prefix="readme-commands-")
    try:
        tree, prefix, tools, home = stand_in_tree(work, build)
        for start, commands in run_here:
            print(f"== block at line {start}: " + "; ".join(commands))
            run_block(start, commands, tree, prefix, tools, home, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
