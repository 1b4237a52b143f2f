#!/usr/bin/env bash
# Starts a standalone app, lets it run for a few seconds and checks that it is still alive (no
# crash while it opens its window, audio device and processor), then asks it to quit as a session
# does (SIGTERM): it must end cleanly and leave its settings file with the sound, the window
# position and the audio setup in it.
#   standalone-smoke.sh APP HOME_FOLDER
set -u
app="$1"
home="$2"
mkdir -p "$home"

# Without a display there is nothing to test (the README's test command provides one).
if [ -z "${DISPLAY:-}" ]; then
    echo "no display"
    exit 77
fi
export HOME="$home" XDG_CONFIG_HOME="$home/.config"

"$app" > "$home/standalone.log" 2>&1 &
pid=$!
sleep 4

if ! kill -0 "$pid" 2> /dev/null; then
    wait "$pid"
    echo "the app exited early with status $?:"
    cat "$home/standalone.log"
    exit 1
fi

kill -TERM "$pid"
for _ in $(seq 300); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid"
    echo "the app did not quit when asked"
    exit 1
fi
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the app ended with status $status when asked to quit:"
    cat "$home/standalone.log"
    exit 1
fi

settings=$(find "$home/.config/KIVO Audio" -name '*.settings' | head -n 1)
if [ -z "$settings" ]; then
    echo "the app left no settings file"
    exit 1
fi
for key in audioSetup shouldMuteInput filterState windowX windowY; do
    if ! grep -q "name=\"$key\"" "$settings"; then
        echo "the settings file $settings has no $key:"
        cat "$settings"
        exit 1
    fi
done
