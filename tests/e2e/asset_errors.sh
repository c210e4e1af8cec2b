# A missing or rejected picture or line drawing stops the start-up before the
# window opens: one line on stderr naming the file and the reason, status 1.
# A missing font is only a warning: the demo plays on with block letters.
. "$(dirname "$0")/lib.bash"
mkdir -p "$WORK/run"

# Runs the demo in $WORK/run (headless, disk audio) with a fresh copy of data/
# broken by the command in $2; sets rc.
run_broken() {
  rm -rf "$WORK/run/data"
  cp -r "$ZOOT_SRC/data" "$WORK/run/data"
  (cd "$WORK/run" && eval "$1")
  rc=0
  (cd "$WORK/run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" \
     SDL_DISKAUDIODELAY=0 timeout -k 5 120 "$ZOOT_BIN" >"$WORK/stdout" 2>"$WORK/stderr") || rc=$?
}

# file broken, how, expected stderr line
cases=(
  "data/ankels.cgm|rm data/ankels.cgm|zoot: data/ankels.cgm: cannot open: No such file or directory"
  "data/bottles.cgm|echo 'colrtable 1 0 0 0;' >data/bottles.cgm|zoot: data/bottles.cgm: not a clear-text CGM picture (the first word is not BEGMF)"
  "data/stomper.txt|mkdir -p data/x && rm data/stomper.txt && mv data/x data/stomper.txt|zoot: data/stomper.txt: cannot read: Is a directory"
  "data/afrogirl.txt|printf '3 0 0 8 8\n' >data/afrogirl.txt|zoot: data/afrogirl.txt: the file ends inside stroke 1"
  "data/stara2.cgm|rm data/stara2.cgm|zoot: data/stara2.cgm: cannot open: No such file or directory"
  "data/ankels.cgm|rm data/ankels.cgm && mkdir data/ankels.cgm|zoot: data/ankels.cgm: cannot read: Is a directory"
  # Endless or oversized files are refused at the readers' size limits.
  "data/ankels.cgm|ln -sf /dev/zero data/ankels.cgm|zoot: data/ankels.cgm: file too large: more than 4 MiB"
  "data/stomper.txt|ln -sf /dev/zero data/stomper.txt|zoot: data/stomper.txt: file too large: more than 4 MiB"
  "data/bottles.cgm|truncate -s 4194305 data/bottles.cgm|zoot: data/bottles.cgm: file too large: more than 4 MiB"
  "data/afrogirl.txt|truncate -s 4194305 data/afrogirl.txt|zoot: data/afrogirl.txt: file too large: more than 4 MiB"
  # No data/ at all (started from another folder), or a file in its place:
  # the real error alone, with the hint where data/ is looked for.
  "data/|rm -rf data|zoot: data/stomper.txt: cannot open: No such file or directory (the demo reads data/ from the working directory: run it from the repository root)"
  "data/|rm -rf data && touch data|zoot: data/stomper.txt: cannot open: Not a directory (the demo reads data/ from the working directory: run it from the repository root)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file how want <<<"$c"
  run_broken "$how"
  [ "$rc" -eq 1 ] || { cat "$WORK/stderr"; fail "$file: exit status $rc, expected 1"; }
  [ "$(wc -l <"$WORK/stderr")" -eq 1 ] || { cat "$WORK/stderr"; fail "$file: expected one line on stderr"; }
  case "$(cat "$WORK/stderr")" in
    "$want"*) ;;
    *) fail "$file: stderr is '$(cat "$WORK/stderr")', expected '$want...'" ;;
  esac
  # Only the banner: no video line, so no window was opened.
  diff <(printf '\n Zoot Ramble\n') "$WORK/stdout" || fail "$file: console output differs"
  echo "ok: $file: $(cat "$WORK/stderr")"
done

run_broken "rm data/fontti.raw"
[ "$rc" -eq 0 ] || { cat "$WORK/stderr"; fail "missing font: exit status $rc"; }
diff <(expected_stdout) "$WORK/stdout" || fail "missing font: console output differs"
[ "$(cat "$WORK/stderr")" = "zoot: font data/fontti.raw cannot be opened; texts are drawn as solid blocks" ] \
  || { cat "$WORK/stderr"; fail "missing font: expected the one warning line"; }
echo "ok: asset errors"
