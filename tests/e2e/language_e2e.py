#!/usr/bin/python3
"""The real Plover speaks the desktop's language: English under an English
locale, Russian under the C locale.

One Plover process per language, on a virtual display, in a folder staged as
the installation stages it (its plover.ini names no language, so the locale
decides). Through the accessibility bus, as a screen reader sees the window,
the map tab's show-map button and the tab captions must read in that
language and not in the other; each process is closed through its exit tab.
The English main window is photographed into OUT_DIR/english_main_window.png.

usage: language_e2e.py PLOVER TILE_SERVER MAKE_OPTIONS DATA_DIR OUT_DIR
Exit code 77 when no virtual X server is installed.
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Session, Skip  # noqa: E402

LAT, LON = 52.276246, 104.281969

# (LANG, the captions that must show, the ones that must not, the exit tab, the screenshot's name or None)
LANGUAGES = [
    ("en_US.UTF-8", [("Show map", "push button"), ("Map", "page tab"), ("Settings", "page tab"),
                     ("Send to tracker", "push button")],
     ["Показать карту", "Настройки"], "Exit", "english_main_window.png"),
    ("C", [("Показать карту", "push button"), ("Карта", "page tab"), ("Настройки", "page tab")],
     ["Show map", "Settings"], "Выход", None),
]


def names_in(app):
    """Every accessible name under app: what a screen reader could read out."""
    seen, stack = set(), [app]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if node.name:
            seen.add(node.name)
        stack.extend(child for child in node)
    return seen


def check_language(plover, tile_server, make_options, data_dir, out_dir, language):
    import pyatspi
    roles = {"push button": pyatspi.ROLE_PUSH_BUTTON, "page tab": pyatspi.ROLE_PAGE_TAB}
    locale, shown, absent, exit_tab, picture = language
    failures = []
    with Session(plover, tile_server, make_options, data_dir) as session:
        session.start_display()
        session.stage(LAT, LON)
        session.start_plover(locale=locale)
        try:
            for name, role in shown:
                session.widget(name, roles[role])
            names = names_in(session.app)
            for name in absent:
                if name in names:
                    failures.append(f"under LANG={locale} the window still shows '{name}'")
            if picture:
                path = os.path.join(out_dir, picture)
                shot = session.screenshot(path)
                print(f"screenshot: {path} ({shot.width} x {shot.height})")
            status = session.close_through_exit_tab(30, exit_tab)
            if status != 0:
                failures.append(f"Plover under LANG={locale} ended with status {status}")
        except Failure:
            print(session.log(), file=sys.stderr)
            raise
        if failures:
            print(session.log(), file=sys.stderr)
    print(f"LANG={locale}: {', '.join(name for name, _ in shown)} shown")
    return failures


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    failures = []
    try:
        for language in LANGUAGES:
            failures += check_language(*sys.argv[1:], language)
    except Skip as skip:
        print(f"skipped: {skip}")
        return 77
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    if failures:
        print("FAIL: " + "\n  ".join(["the interface's language is wrong:"] + failures), file=sys.stderr)
        return 1
    print("language: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
