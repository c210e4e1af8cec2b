# The soundtrack as a listener hears it, measured by
# tests/content/soundtrack_checks.py on the module's structure and on renders
# by mod2wav and xmp, its positions timed by modtrace: it builds (loudness
# span, peak in the greetings and dancer scenes), its harmony and bass move
# on, the lead stands out of its band, the drums are bright, the pads move as
# voiced chords, position 25 is a whole silent pattern, the lead keeps to the
# chords under it and climbs highest at the lift, the final chord rings, the
# notes end before they are cut (few clicks), the mix has weight below 250 Hz
# and little above 8 kHz, and the tonal samples are in tune. The measures
# assume the score's channel roles, so a module of one's own in
# data/bigtune.mod (not built by songc from the score: another title) is said
# so in one line and skipped (exit status 77).
. "$(dirname "$0")/lib.bash"
MOD2WAV="$ZOOT_BUILD/tools/mod2wav/mod2wav"
[ -x "$MOD2WAV" ] || fail "mod2wav not built (ZOOT_TOOLS=ON)"
# soundtrack_checks.py times the positions with modtrace, built beside mod2wav.
MODTRACE="$ZOOT_BUILD/tools/modtrace/modtrace"
[ -x "$MODTRACE" ] || fail "modtrace not built (ZOOT_TOOLS=ON)"
command -v xmp >/dev/null || fail "xmp missing: run 'bash scripts/setup all'"
PY=python3
$PY -c 'import numpy' 2>/dev/null || PY=/usr/bin/python3
$PY -c 'import numpy' 2>/dev/null || fail "python3-numpy missing: run 'bash scripts/setup all'"
MOD="$ZOOT_SRC/data/bigtune.mod"
skip_unless_songc_module "$MOD" "these checks measure that score's module (8 channels in its roles, kick, snare, hats, bass, pads, arpeggios, lead, echoes; 26 positions or more)"
rc=0
timeout -k 5 300 $PY "$ZOOT_SRC/tests/content/soundtrack_checks.py" --check "$MOD2WAV" "$MOD" || rc=$?
[ "$rc" -ne 3 ] || fail "data/bigtune.mod is not a module these checks can measure (the line above says why)"
[ "$rc" -eq 0 ] || fail "the soundtrack misses a floor"
echo "ok: soundtrack shape"
