# Drawings that xfig's fig2dev exports as CGM load in the demo's reader and
# render: a few drawings of Debian's xfig library are converted at test time
# and drawn with cgm2png, whose PNG must show the drawings' own fill colours.
. "$(dirname "$0")/lib.bash"
LIB=/usr/share/xfig/Libraries
CGM2PNG="$ZOOT_BUILD/tools/cgm2png/cgm2png"
command -v fig2dev >/dev/null || fail "fig2dev is missing (Debian package fig2dev)"
[ -d "$LIB" ] || fail "$LIB is missing (Debian package xfig-libs)"
[ -x "$CGM2PNG" ] || fail "$CGM2PNG is not built"

# Reads a PNG (8-bit RGB, no interlace, as cgm2png writes it) and prints its
# size and the number of pixels of each colour given as RRGGBB arguments.
count_colours() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, idat, w, h = 8, b'', 0, 0
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        assert (depth, ctype) == (8, 2), 'expected 8-bit RGB'
    elif kind == b'IDAT':
        idat += body
    pos += 12 + n
raw, stride, prev, counts = zlib.decompress(idat), w * 3, bytearray(w * 3), {}
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 3] if i >= 3 else 0
        b = prev[i]
        c = prev[i - 3] if i >= 3 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    for x in range(w):
        k = '%02x%02x%02x' % tuple(line[3 * x:3 * x + 3])
        counts[k] = counts.get(k, 0) + 1
    prev = line
print(w, h, *[counts.get(c.lower(), 0) for c in sys.argv[2:]])
PY
}

# drawing, then fill colours (RRGGBB) it must show on at least 200 pixels each
cases=(
  "Buildings/barrack.fig b3b3b3 808080 333333"
  "Examples/greenpig.fig 5a6b3b"
  "Examples/watch.fig"
  "Computers/sparc5.fig"
  "Electronic/Schematic/Classic/triac.fig"
)
for c in "${cases[@]}"; do
  read -r fig colours <<<"$c"
  name=$(basename "$fig" .fig)
  timeout -k 5 60 fig2dev -L cgm "$LIB/$fig" >"$WORK/$name.cgm" 2>"$WORK/fig2dev.err" \
    || fail "fig2dev could not convert $fig"
  rc=0
  timeout -k 5 60 "$CGM2PNG" --info --bg 102030 "$WORK/$name.cgm" "$WORK/$name.png" \
    >"$WORK/$name.info" 2>"$WORK/$name.err" || rc=$?
  [ "$rc" -eq 0 ] || fail "$fig: cgm2png exit $rc: $(cat "$WORK/$name.err")"
  grep -q '^primitives [1-9]' "$WORK/$name.info" || fail "$fig: no primitives"
  read -r w h bg rest <<<"$(count_colours "$WORK/$name.png" 102030 $colours)"
  [ "$w $h" = "320 200" ] || fail "$fig: PNG is ${w}x$h, expected 320x200"
  [ "$bg" -le $((320 * 200 - 300)) ] || fail "$fig: almost nothing drawn ($bg background pixels)"
  i=0
  for n in $rest; do
    set -- $colours
    shift $i
    [ "$n" -ge 200 ] || fail "$fig: colour $1 shows on $n pixels only"
    i=$((i + 1))
  done
  echo "ok: $fig ($(tr '\n' ' ' <"$WORK/$name.info"))"
done

# A picture that breaks a limit of the format is refused with its reason.
{ echo "BEGMF 'big'; colrtable 1 0 0 0;"; printf 'line'; for i in $(seq 501); do printf ' (%d,0)' "$i"; done; echo ';'; } >"$WORK/big.cgm"
rc=0
timeout -k 5 60 "$CGM2PNG" "$WORK/big.cgm" "$WORK/big.png" 2>"$WORK/big.err" || rc=$?
[ "$rc" -eq 1 ] || fail "over-long point list: exit $rc, expected 1"
grep -q 'more than 500 points' "$WORK/big.err" || fail "no reason given: $(cat "$WORK/big.err")"
"$CGM2PNG" --help | grep -q -- '--skale' || fail "--help does not describe --skale"
echo "ok: fig2dev drawings load and render"

# A filled polygon that cannot be triangulated gets no fill: cgm2png says so
# in one warning line with the number of such polygons and the line of the
# first, and --quiet keeps it silent. A bow tie (crossing edges) on line 5:
printf 'BEGMF "t";\ncolrtable 1 255 0 0 0 255 0;\nfillcolr 1;\npolygon (0,0) (100,0) (100,100) (0,100);\npolygon (0,0) (100,100)\n (100,0) (0,100);\nfillcolr 2;\nrect (10,10) (20,20);\nENDMF;\n' >"$WORK/bowtie.cgm"
"$CGM2PNG" "$WORK/bowtie.cgm" "$WORK/bowtie.png" 2>"$WORK/err" || fail "bow tie: $(cat "$WORK/err")"
[ "$(cat "$WORK/err")" = "cgm2png: $WORK/bowtie.cgm: warning: 1 filled polygon could not be triangulated and gets no fill (crossing edges or collinear outline), the first at line 5" ] ||
  fail "bow tie warning: $(cat "$WORK/err")"
"$CGM2PNG" --quiet "$WORK/bowtie.cgm" "$WORK/bowtie.png" 2>"$WORK/err" && [ ! -s "$WORK/err" ] ||
  fail "--quiet: $(cat "$WORK/err")"
# xfig's 3dhouse loses its walls and ground that way.
fig2dev -L cgm "$LIB/Examples/3dhouse.fig" >"$WORK/3dhouse.cgm"
"$CGM2PNG" "$WORK/3dhouse.cgm" "$WORK/3dhouse.png" 2>"$WORK/err" || fail "3dhouse: $(cat "$WORK/err")"
[ "$(wc -l <"$WORK/err")" = 1 ] && grep -q 'warning: [1-9][0-9]* filled polygons could not be triangulated' "$WORK/err" ||
  fail "3dhouse warning: $(cat "$WORK/err")"
echo "ok: warning on fills that cannot be triangulated"
