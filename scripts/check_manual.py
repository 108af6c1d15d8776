#!/usr/bin/env python3
"""Checks the HTML manual in help/: well-formed pages, links and anchors that resolve, nothing
fetched from the network, and three editions that match page for page and anchor for anchor.

Usage: scripts/check_manual.py [HELP_FOLDER]
Exit status 0 when every check passes, 1 otherwise (each problem is printed on its own line).
"""

import os
import sys
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit

EDITIONS = ("en", "zh_CN", "zh_TW")
LANG_OF_EDITION = {"en": "en", "zh_CN": "zh-CN", "zh_TW": "zh-TW"}

# Places the program opens directly: the Help menu, the "?" beside the time formats and the
# messages that send the user to the manual. They must exist in every edition.
REQUIRED_TARGETS = (
    "index.html",
    "moi.html#moi-missing",
    "timezone.html#timezone-hint",
    "fixing-times.html#all-files-offset",
    "fixing-times.html#dv-single-file",
    "timeformat.html#tokens",
    "timeformat.html#format-refused",
    "formats.html#dv-avi",
    "recording-times.html#invalid-date",
    "troubleshooting.html#dv-dates",
    "troubleshooting.html#task-error",
    "troubleshooting.html#different-resolution",
    "troubleshooting.html#output-not-writable",
    "troubleshooting.html#help-missing",
)

VOID_ELEMENTS = {
    "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
    "track", "wbr",
}
# Every other element is held to its end tag, those that HTML lets an author leave out included.
URL_ATTRIBUTES = {"href", "src", "action", "poster", "data", "srcset", "formaction"}


class Page(HTMLParser):
    def __init__(self, path):
        super().__init__(convert_charrefs=True)
        self.path = path
        self.problems = []
        self.stack = []
        self.ids = []
        self.links = []  # (line, url)
        self.html_lang = None
        self.has_charset = False
        self.has_title = False
        self.stylesheets = []

    def problem(self, text):
        line, _ = self.getpos()
        self.problems.append(f"{self.path}:{line}: {text}")

    def handle_starttag(self, tag, attrs):
        self._element(tag, attrs)
        if tag not in VOID_ELEMENTS:
            self.stack.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag, attrs):
        self._element(tag, attrs)
        if tag not in VOID_ELEMENTS:
            self.problem(f"<{tag}/> is not an empty element")

    def _element(self, tag, attrs):
        a = dict(attrs)
        if tag == "script":
            self.problem("scripts are not allowed in the manual")
        if tag == "html":
            self.html_lang = a.get("lang")
        if tag == "meta" and (a.get("charset") or "").lower() == "utf-8":
            self.has_charset = True
        if tag == "title":
            self.has_title = True
        if tag == "link" and "stylesheet" in (a.get("rel") or "").split():
            self.stylesheets.append(a.get("href"))
        for name, value in attrs:
            if name.startswith("on"):
                self.problem(f"event handler attribute {name} is not allowed")
            if name == "id":
                if value in self.ids:
                    self.problem(f'duplicate id "{value}"')
                self.ids.append(value)
            if name in URL_ATTRIBUTES and value is not None:
                self.links.append((self.getpos()[0], value))
            if name == "style" and value and "url(" in value:
                self.problem("inline style with url() is not allowed")

    def handle_endtag(self, tag):
        if tag in VOID_ELEMENTS:
            self.problem(f"</{tag}> closes a void element")
            return
        if not self.stack:
            self.problem(f"</{tag}> without an open element")
            return
        open_tag, open_line = self.stack[-1]
        if open_tag != tag:
            self.problem(f"</{tag}> closes <{open_tag}> opened on line {open_line}")
            # Recover: drop up to the matching element when there is one.
            for i in range(len(self.stack) - 1, -1, -1):
                if self.stack[i][0] == tag:
                    del self.stack[i:]
                    return
            return
        self.stack.pop()

    def close(self):
        super().close()
        for tag, line in self.stack:
            self.problems.append(f"{self.path}:{line}: <{tag}> is never closed")


def is_external(url):
    parts = urlsplit(url)
    return bool(parts.scheme) or url.startswith("//")


def load(folder):
    pages = {}
    problems = []
    for dirpath, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, folder).replace(os.sep, "/")
            if name.endswith(".css"):
                with open(path, encoding="utf-8") as f:
                    css = f.read()
                if "url(" in css or "@import" in css:
                    problems.append(f"{rel}: the style sheet loads other resources")
                continue
            if not name.endswith(".html"):
                continue
            try:
                with open(path, encoding="utf-8") as f:
                    text = f.read()
            except UnicodeDecodeError as e:
                problems.append(f"{rel}: not UTF-8 ({e})")
                continue
            page = Page(rel)
            page.feed(text)
            page.close()
            if not text.lstrip().lower().startswith("<!doctype html>"):
                page.problems.append(f"{rel}: no <!DOCTYPE html>")
            if not page.has_charset:
                page.problems.append(f'{rel}: no <meta charset="utf-8">')
            if not page.has_title:
                page.problems.append(f"{rel}: no <title>")
            if not page.stylesheets:
                page.problems.append(f"{rel}: no style sheet")
            pages[rel] = page
            problems += page.problems
    return pages, problems


def check_links(folder, pages):
    problems = []
    for rel, page in sorted(pages.items()):
        base = os.path.dirname(rel)
        for line, url in page.links:
            where = f"{rel}:{line}"
            if url.startswith("javascript:"):
                problems.append(f"{where}: javascript: link")
                continue
            if is_external(url):
                # A reader without a network must lose nothing: no resource comes from outside,
                # and the manual links nowhere else either.
                problems.append(f"{where}: link to outside the manual: {url}")
                continue
            parts = urlsplit(url)
            target = os.path.normpath(os.path.join(base, unquote(parts.path))) if parts.path else rel
            target = target.replace(os.sep, "/")
            if target.startswith("../") or target == "..":
                problems.append(f"{where}: link leaves the manual folder: {url}")
                continue
            full = os.path.join(folder, target)
            if not os.path.isfile(full):
                problems.append(f"{where}: missing target {url}")
                continue
            if parts.fragment:
                fragment = unquote(parts.fragment)
                if target not in pages:
                    problems.append(f"{where}: #{fragment} points into a file that is not a page")
                elif fragment not in pages[target].ids:
                    problems.append(f"{where}: no id \"{fragment}\" in {target}")
    return problems


def check_editions(pages):
    problems = []
    files = {}
    for ed in EDITIONS:
        files[ed] = {rel.split("/", 1)[1] for rel in pages if rel.startswith(ed + "/")}
        if not files[ed]:
            problems.append(f"edition {ed}: no pages")
    reference = files[EDITIONS[0]]
    for ed in EDITIONS[1:]:
        for name in sorted(reference - files[ed]):
            problems.append(f"{ed}/{name}: missing (present in {EDITIONS[0]})")
        for name in sorted(files[ed] - reference):
            problems.append(f"{ed}/{name}: not present in {EDITIONS[0]}")
    for name in sorted(reference):
        ref_ids = pages[f"{EDITIONS[0]}/{name}"].ids
        for ed in EDITIONS[1:]:
            other = pages.get(f"{ed}/{name}")
            if other is None:
                continue
            missing = [i for i in ref_ids if i not in other.ids]
            extra = [i for i in other.ids if i not in ref_ids]
            if missing:
                problems.append(f"{ed}/{name}: lacks the anchors {', '.join(missing)}")
            if extra:
                problems.append(f"{ed}/{name}: has anchors the {EDITIONS[0]} page lacks: "
                                f"{', '.join(extra)}")
    for ed in EDITIONS:
        for name in files[ed]:
            lang = pages[f"{ed}/{name}"].html_lang
            if lang != LANG_OF_EDITION[ed]:
                problems.append(f"{ed}/{name}: <html lang> is {lang!r}, not "
                                f"{LANG_OF_EDITION[ed]!r}")
        for required in REQUIRED_TARGETS:
            name, _, fragment = required.partition("#")
            page = pages.get(f"{ed}/{name}")
            if page is None:
                problems.append(f"{ed}/{name}: required page is missing")
            elif fragment and fragment not in page.ids:
                problems.append(f"{ed}/{name}: required anchor #{fragment} is missing")
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "help")
    folder = os.path.normpath(folder)
    if not os.path.isdir(folder):
        print(f"check_manual: no folder {folder}", file=sys.stderr)
        return 1
    if not os.path.isfile(os.path.join(folder, "manual.css")):
        print("check_manual: manual.css is missing", file=sys.stderr)
        return 1
    pages, problems = load(folder)
    problems += check_links(folder, pages)
    problems += check_editions(pages)
    for p in problems:
        print(p)
    if problems:
        print(f"check_manual: {len(problems)} problems in {len(pages)} pages", file=sys.stderr)
        return 1
    print(f"check_manual: {len(pages)} pages, every link and anchor resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
