#!/usr/bin/env python3
"""The manual page describes the program that is built: every command, option and environment
variable that "marvane --help" and "marvane COMMAND --help" list is in the page, every option and
variable the page describes is one the program takes, and each command's help exits 0.

Usage: man_page_test.py MARVANE_BINARY MAN_PAGE
"""

import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")
VARIABLE = re.compile(r"\b[A-Z][A-Z_]{1,}\b")


def run(binary, *args):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    done = subprocess.run([binary, *args], capture_output=True, text=True, env=env, timeout=60)
    return done.returncode, done.stdout, done.stderr


def section(text, title, next_titles):
    """The lines of a help section from its title to the next empty line."""
    lines = text.splitlines()
    start = lines.index(title) + 1
    out = []
    for line in lines[start:]:
        if not line.strip() or line in next_titles:
            break
        out.append(line)
    return "\n".join(out)


def man_sections(page):
    """The man page as plain text per .SH section, with the roff escapes for - undone."""
    text = page.replace("\\-", "-").replace("\\%", "")
    sections = {}
    current = None
    for line in text.splitlines():
        if line.startswith(".SH "):
            current = line[4:].strip().strip('"')
            sections[current] = []
        elif current:
            sections[current].append(line)
    return {name: "\n".join(lines) for name, lines in sections.items()}


def main():
    binary, man_path = sys.argv[1], sys.argv[2]
    problems = []
    with open(man_path, encoding="utf-8") as f:
        man = man_sections(f.read())

    status, top, err = run(binary, "--help")
    if status != 0:
        problems.append(f"marvane --help exited {status}: {err}")
    commands = sorted(set(re.findall(r"^  marvane ([a-z]+)\b", top, re.M)))
    if commands != ["embed", "ini", "probe", "split", "subtitles"]:
        problems.append(f"marvane --help lists the commands {commands}")

    help_options = set(OPTION.findall(top))
    for command in commands:
        status, usage, err = run(binary, command, "--help")
        if status != 0 or not usage.startswith(f"Usage: marvane {command}"):
            problems.append(f"marvane {command} --help exited {status}: {usage[:60]!r} {err}")
        help_options |= set(OPTION.findall(usage))
        if not re.search(rf"^\.B {command}$", man.get("COMMANDS", ""), re.M):
            problems.append(f"the man page has no entry for the command {command}")

    man_options = set(OPTION.findall(man.get("OPTIONS", "")))
    for option in sorted(help_options - man_options):
        problems.append(f"{option} is in --help but not among the man page's options")
    for option in sorted(man_options - help_options):
        problems.append(f"the man page describes {option}, which no --help lists")

    environment = section(top, "Environment:", ("Files:",))
    help_variables = set()
    for names in re.findall(r"^  ([A-Z][A-Z_, ]*[A-Z_])(?: {2,}|$)", environment, re.M):
        help_variables |= set(names.split(", "))
    man_variables = set(re.findall(r"^\.B[R]? (.*)$", man.get("ENVIRONMENT", ""), re.M))
    man_variables = set(VARIABLE.findall(" ".join(man_variables)))
    if help_variables != man_variables:
        problems.append(
            f"environment variables: --help lists {sorted(help_variables)}, "
            f"the man page {sorted(man_variables)}")

    help_codes = set(re.findall(r"^  ([0-9])  ", section(top, "Exit status:", ()), re.M))
    man_codes = set(re.findall(r"^\.B ([0-9])$", man.get("EXIT STATUS", ""), re.M))
    if not help_codes or help_codes != man_codes:
        problems.append(f"exit codes: --help lists {sorted(help_codes)}, the man page "
                        f"{sorted(man_codes)}")

    status, _, err = run(binary, "probe", "--bogus", "x.mp4")
    if status != 2 or err.count("\n") != 1 or "probe --help" not in err:
        problems.append(f"a usage error exited {status} with {err!r}")

    for problem in problems:
        print(problem)
    if not problems:
        print(f"man page matches --help: {len(commands)} commands, {len(help_options)} options, "
              f"{len(help_variables)} variables, exit codes {sorted(help_codes)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
