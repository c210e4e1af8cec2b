# The soundtrack as a listener hears it, measured by
# tests/content/soundtrack_checks.py on the module's structure and on renders
# by mod2wav and xmp: it builds (loudness span, peak in the greetings and
# dancer scenes), its harmony and bass move on, the lead stands out of its
# band, the drums are bright, the pads move as voiced chords, and position 25
# is a whole silent pattern.
. "$(dirname "$0")/lib.bash"
MOD2WAV="$ZOOT_BUILD/tools/mod2wav/mod2wav"
[ -x "$MOD2WAV" ] || fail "mod2wav not built (ZOOT_TOOLS=ON)"
command -v xmp >/dev/null || fail "xmp missing: run 'bash scripts/setup all'"
PY=python3
$PY -c 'import numpy' 2>/dev/null || PY=/usr/bin/python3
$PY -c 'import numpy' 2>/dev/null || fail "python3-numpy missing: run 'bash scripts/setup all'"
timeout -k 5 300 $PY "$ZOOT_SRC/tests/content/soundtrack_checks.py" --check "$MOD2WAV" "$ZOOT_SRC/data/bigtune.mod" \
  || fail "the soundtrack misses a floor"
echo "ok: soundtrack shape"
