"""Reads a DXF drawing back with ezdxf and checks it against a JSON file of
expectations: audit, header values, layers, closed outlines, texts and
unique handles. Prints what differs; exit status 1 when anything does."""
import json
import sys

import ezdxf
from ezdxf.tools.text import fast_plain_mtext, plain_text

TOL = 1e-3


def main(path, expect_path):
    with open(expect_path, encoding="utf-8") as f:
        exp = json.load(f)
    problems = []
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for e in auditor.errors:
        problems.append("audit error: %s" % e.message)

    if exp.get("codepage") and doc.header.get("$DWGCODEPAGE") != exp["codepage"]:
        problems.append("$DWGCODEPAGE %r, expected %r" % (doc.header.get("$DWGCODEPAGE"), exp["codepage"]))

    # What a reader shows: "\U+XXXX" decoded as the file is read, then the
    # codes of the entity's text.
    def shown(e):
        raw = ezdxf.decode_dxf_unicode(e.dxf.text if e.dxftype() == "TEXT" else e.text)
        return plain_text(raw) if e.dxftype() == "TEXT" else fast_plain_mtext(raw)

    ext = doc.header.get("$EXTMAX")
    if ext is None or abs(ext[0] - exp["extmax"][0]) > TOL or abs(ext[1] - exp["extmax"][1]) > TOL:
        problems.append("$EXTMAX %r, expected %r" % (ext, exp["extmax"]))
    if exp["insunits"] >= 0 and doc.header.get("$INSUNITS") != exp["insunits"]:
        problems.append("$INSUNITS %r, expected %r" % (doc.header.get("$INSUNITS"), exp["insunits"]))

    layers = {ezdxf.decode_dxf_unicode(l.dxf.name).lower(): l for l in doc.layers}
    for name, colour in exp["layers"]:
        if name.lower() not in layers:
            problems.append("layer %r missing" % name)
        elif layers[name.lower()].color != colour:
            problems.append("layer %r colour %d, expected %d" % (name, layers[name.lower()].color, colour))

    outlines = []
    texts = []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "LWPOLYLINE":
            pts = [(p[0], p[1]) for p in e.get_points("xy")]
            outlines.append((ezdxf.decode_dxf_unicode(e.dxf.layer), pts, e.closed))
        elif kind == "POLYLINE":
            pts = [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]
            closed = e.is_closed or (len(pts) > 1 and pts[0] == pts[-1])
            if len(pts) == 5 and pts[0] == pts[-1]:
                pts = pts[:4]
            outlines.append((ezdxf.decode_dxf_unicode(e.dxf.layer), pts, closed))
        elif kind in ("TEXT", "MTEXT"):
            texts.append((ezdxf.decode_dxf_unicode(e.dxf.layer), e.dxf.insert[0], e.dxf.insert[1], shown(e)))
        else:
            problems.append("unexpected entity %s" % kind)

    for layer, pts, closed in outlines:
        if not closed or len(pts) != 4:
            problems.append("outline on %r not a closed rectangle: %r" % (layer, pts))
        # Written from the top left corner clockwise: left below right, top above bottom.
        elif not (pts[0][0] < pts[1][0] and pts[0][1] > pts[2][1]):
            problems.append("outline on %r inside out or empty: %r" % (layer, pts))
    if exp["outline_count"] >= 0 and len(outlines) != exp["outline_count"]:
        problems.append("%d outlines, expected %d" % (len(outlines), exp["outline_count"]))
    if exp["text_count"] >= 0 and len(texts) != exp["text_count"]:
        problems.append("%d texts, expected %d" % (len(texts), exp["text_count"]))

    def near(a, b):
        return abs(a - b) <= TOL

    for layer, x1, ytop, x2, ybottom in exp["outlines"]:
        want = [(x1, ytop), (x2, ytop), (x2, ybottom), (x1, ybottom)]
        if not any(l == layer and all(near(p[0], q[0]) and near(p[1], q[1]) for p, q in zip(pts, want))
                   for l, pts, _ in outlines):
            problems.append("no outline on %r at %r" % (layer, want))
    for layer, x, y, text in exp["texts"]:
        if not any(t == (layer, t[1], t[2], text) and near(t[1], x) and near(t[2], y) for t in texts):
            there = [t[3] for t in texts if t[0] == layer and near(t[1], x) and near(t[2], y)]
            problems.append("no text %r on %r at (%r, %r); there: %r" % (text, layer, x, y, there))

    # Handles straight from the file: unique, and below the handle seed.
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").split("\r\n")
    handles = []
    seed = None
    for i in range(0, len(lines) - 1, 2):
        code = lines[i].strip()
        if code == "9" and lines[i + 1].strip().upper() == "$HANDSEED":
            seed = int(lines[i + 3].strip(), 16)
        elif code in ("5", "105") and lines[i - 1].strip().upper() != "$HANDSEED":
            handles.append(lines[i + 1].strip().upper())
    if len(handles) != len(set(handles)):
        problems.append("handles are not unique")
    if handles and (seed is None or max(int(h, 16) for h in handles) >= seed):
        problems.append("$HANDSEED %r not above every handle" % seed)

    for p in problems:
        print(p)
    print("%s: %d outlines, %d texts, %d handles, audit fixes %d" %
          ("FAIL" if problems else "OK", len(outlines), len(texts), len(handles), len(auditor.fixes)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
