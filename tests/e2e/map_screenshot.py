#!/usr/bin/python3
"""Shows the map in the real Plover window and checks the screenshot as a user would look at it.

Plover runs on a virtual display with a local tile server; "Показать карту" is
pressed through the accessibility bus. When the build reports nine tiles, the
window is photographed and the picture is checked: the window is 805 pixels
wide; every one of the nine cells shows, where it is in view, the very tile
the server draws for its place in the 3 x 3 block (neither the background
picture nor the "no tile" picture, nor a neighbour's tile); the red marker sits
on the point. The picture is kept as map_screenshot.png in the output folder.

usage: map_screenshot.py PLOVER TILE_SERVER MAKE_OPTIONS DATA_DIR OUT_DIR
Exit code 77 when no virtual X server is installed.
"""
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Failure, Raster, Session, Skip, similar, tile_position, wait_for  # noqa: E402

LEVEL = 18  # the zoom the staged settings choose
LAT, LON = 52.276246, 104.281969  # offset 231, 47 in its tile: the marker reaches into the next column
MARKER_REACH = 56  # the cross reaches 54 pixels; a little more for the ring's pen
RED = (255, 0, 0)


def check_window_size(geometry, failures):
    _, _, width, height = geometry
    if width != 805:
        failures.append(f"window is {width} wide, not 805")
    # Without a window manager there is no frame; with one the client area may lose a title bar's height.
    if not 520 <= height <= 580:
        failures.append(f"window is {height} high, designed 557")


def visible_part(cell, view):
    """Part of the rectangle cell (x, y, w, h) inside view, or None."""
    left, top = max(cell[0], view[0]), max(cell[1], view[1])
    right, bottom = min(cell[0] + cell[2], view[0] + view[2]), min(cell[1] + cell[3], view[1] + view[3])
    return (left, top, right - left, bottom - top) if right > left and bottom > top else None


def compare_cell(shot, part, cell_origin, pictures, marker):
    """Share of the cell's visible pixels (the marker's disc left out) that differ from each picture."""
    x0, y0, w, h = part
    differing = [0] * len(pictures)
    counted = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if (x - marker[0]) ** 2 + (y - marker[1]) ** 2 <= MARKER_REACH ** 2:
                continue
            counted += 1
            seen = shot.pixel(x, y)
            tx, ty = x - cell_origin[0], y - cell_origin[1]
            for i, picture in enumerate(pictures):
                if not similar(seen, picture.pixel(tx, ty)):
                    differing[i] += 1
    return counted, [d / counted if counted else 1.0 for d in differing]


def check_cells(session, shot, window, failures):
    import pyatspi
    # The map's scroll area holds its viewport and its scroll bars; the viewport is the largest of them.
    scroll_area = session.widget("Карта", pyatspi.ROLE_FILLER)
    parts = [session.screen_rect(child) for child in scroll_area if child is not None]
    vx, vy, vw, vh = max(parts, key=lambda r: r[2] * r[3])
    view = (vx - window[0], vy - window[1], vw, vh)

    px, py = tile_position(LEVEL, LAT, LON)
    tile_x, tile_y = px // 256, py // 256
    background = Raster.from_file(os.path.join(session.work, "fon.jpg"))
    placeholder = Raster.from_file(os.path.join(session.work, "sat", "empty.jpg"))
    centre = session.screen_rect(session.widget("Ячейка карты 5"))
    marker = (centre[0] - window[0] + px % 256, centre[1] - window[1] + py % 256)

    shown = 0
    for k in range(1, 10):
        column, row = tile_x - 1 + (k - 1) % 3, tile_y - 1 + (k - 1) // 3
        cx, cy, cw, ch = session.screen_rect(session.widget(f"Ячейка карты {k}"))
        cell = (cx - window[0], cy - window[1], cw, ch)
        if (cw, ch) != (256, 256):
            failures.append(f"cell {k} is {cw} x {ch}")
            continue
        part = visible_part(cell, view)
        if part is None:
            continue
        shown += 1
        own = session.fetch_tile(column, row, LEVEL)
        # The neighbour in the same row differs from the own tile only in its printed corner coordinates.
        neighbour = session.fetch_tile(column + (1 if k % 3 else -1), row, LEVEL)
        counted, (d_own, d_neighbour, d_background, d_placeholder) = compare_cell(
            shot, part, cell[:2], [own, neighbour, background, placeholder], marker)
        print(f"cell {k}: tile {column}, {row}; {counted} pixels compared; differing from own tile {d_own:.2%}, "
              f"neighbour {d_neighbour:.2%}, background {d_background:.0%}, no-tile picture {d_placeholder:.0%}")
        if counted < 500:
            failures.append(f"cell {k}: only {counted} of its pixels are in view")
            continue
        if d_own > 0.001:
            failures.append(f"cell {k}: {d_own:.2%} of its visible pixels differ from tile {column}, {row}")
        if d_neighbour <= d_own:
            failures.append(f"cell {k} looks no less like the tile beside it ({d_neighbour:.2%} vs {d_own:.2%})")
        for name, share in (("the background picture", d_background), ("the no-tile picture", d_placeholder)):
            if share < 0.5:
                failures.append(f"cell {k} still looks like {name} ({share:.0%} of pixels differ)")
    if shown < 9:
        failures.append(f"only {shown} of the nine cells are in view")
    return marker, view


def check_marker(shot, marker, view, failures):
    """The marker's red rings and cross are around the point, and nothing else in the map is red."""
    near = far = 0
    arms = set()
    for y in range(view[1], view[1] + view[3]):
        for x in range(view[0], view[0] + view[2]):
            if not similar(shot.pixel(x, y), RED, 40):
                continue
            dx, dy = x - marker[0], y - marker[1]
            if dx * dx + dy * dy <= MARKER_REACH ** 2:
                near += 1
                if abs(dy) <= 1 and 40 <= abs(dx) <= 54:
                    arms.add("east" if dx > 0 else "west")
                if abs(dx) <= 1 and 40 <= abs(dy) <= 54:
                    arms.add("south" if dy > 0 else "north")
            else:
                far += 1
    print(f"marker at {marker}: {near} red pixels around it, {far} elsewhere, arms {sorted(arms)}")
    # Three rings of radius 51, 48 and 25 and a cross of 108 pixels each way.
    if near < 600:
        failures.append(f"only {near} red marker pixels around the point {marker}")
    if len(arms) != 4:
        failures.append(f"the marker's cross shows only the arms {sorted(arms)}")
    if far > near // 10:
        failures.append(f"{far} red pixels away from the point: the marker is misplaced or doubled")


def run(plover, tile_server, make_options, data_dir, out_dir):
    shot_path = os.path.join(out_dir, "map_screenshot.png")
    with Session(plover, tile_server, make_options, data_dir) as session:
        session.start_display()
        session.stage(LAT, LON)
        # The widgets are found by their Russian captions, whatever the caller's desktop speaks.
        session.start_plover(locale="C.UTF-8")
        try:
            session.press("Показать карту")
            progress = session.widget("Готовые плитки").queryValue()
            wait_for("nine tiles in the progress bar", lambda: progress.currentValue == progress.maximumValue == 9,
                     40)
            time.sleep(0.5)  # the last cell and the overlay reach the screen on the next repaint
            window = session.window_geometry()
            shot = session.screenshot(shot_path)
            print(f"screenshot: {shot_path} ({shot.width} x {shot.height})")
            failures = []
            check_window_size(window, failures)
            marker, view = check_cells(session, shot, window, failures)
            check_marker(shot, marker, view, failures)
            status = session.close_through_exit_tab(30)
            if status != 0:
                failures.append(f"Plover ended with status {status}")
        except Failure:
            print(session.log(), file=sys.stderr)
            raise
        if failures:
            print(session.log(), file=sys.stderr)
            raise Failure("\n  ".join(["the map screenshot is wrong:"] + failures))


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        run(*sys.argv[1:])
    except Skip as skip:
        print(f"skipped: {skip}")
        return 77
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("map screenshot: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
