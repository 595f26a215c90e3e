"""Orca, the desktop's screen reader, on a keyboard session with the real
binary: Orca runs headless, speaking through speech-dispatcher, whose output
module writes every phrase to a transcript (and has espeak-ng say it into a
sound file). What it says must name the controls the focus reaches and the
changes of state. Skipped where Orca, speech-dispatcher or espeak-ng is
missing."""

import os
import shutil
import subprocess
import sys
import time

from orvin_at import Player, check, key, media, passed, pump, wait_for

RUNTIME = os.environ["XDG_RUNTIME_DIR"]
TRANSCRIPT = os.path.join(RUNTIME, "speech.txt")

for tool in ("orca", "speech-dispatcher", "espeak-ng", "spd-say"):
    if shutil.which(tool) is None:
        print("SKIP: %s is not installed" % tool, file=sys.stderr)
        sys.exit(77)


def speech_environment():
    """speech-dispatcher with one output module that writes what it is given
    to the transcript and speaks it with espeak-ng into a file; no sound
    card needed (libao's null output)."""
    config = os.path.join(RUNTIME, "config")
    modules = os.path.join(config, "speech-dispatcher", "modules")
    os.makedirs(modules, exist_ok=True)
    with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
        f.write('AddModule "transcript" "sd_generic" "transcript.conf"\n'
                'DefaultModule "transcript"\n'
                'DefaultLanguage "bg"\n'
                'AudioOutputMethod "libao"\n')
    with open(os.path.join(modules, "transcript.conf"), "w") as f:
        f.write('GenericExecuteSynth "printf \'%%s\\\\n\' \\\'$DATA\\\' >> %s; '
                'espeak-ng -v $LANGUAGE -w %s \\\'$DATA\\\'"\n' % (TRANSCRIPT, os.path.join(RUNTIME, "said.wav")))
        f.write('GenericLanguage "bg" "bg" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                'AddVoice "bg" "MALE1" "bg"\nAddVoice "en" "MALE1" "en"\n')
    with open(os.path.join(RUNTIME, ".libao"), "w") as f:
        f.write("default_driver=null\n")
    environment = dict(os.environ)
    environment.update(XDG_CONFIG_HOME=config, HOME=RUNTIME, GSETTINGS_BACKEND="memory")
    # The screen reader's own words ("push button") stay English; the player
    # keeps the tests' language, Bulgarian.
    environment.pop("LANGUAGE", None)
    return environment


class Transcript:
    """What speech-dispatcher was given to say, read from a mark on."""

    def __init__(self):
        self.start = 0

    def text(self):
        try:
            with open(TRANSCRIPT, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def since_mark(self):
        return self.text()[self.start:]

    def mark(self):
        self.start = len(self.text())

    def says(self, *words):
        """Waits until each of the words has been said since the mark."""
        wait_for(lambda: all(w in self.since_mark() for w in words), "Orca to say %s" % (words,), 20,
                 describe=self.since_mark)
        passed("Orca said %s" % ", ".join(words))


def main():
    song = media("wav", 60, "orca song")
    environment = speech_environment()
    subprocess.run(["spd-say", "-w", "ready"], env=environment, check=False, timeout=30)
    speech = Transcript()
    wait_for(lambda: "ready" in speech.text(), "speech-dispatcher to write its transcript", 20)
    orca = subprocess.Popen(["orca", "--replace", "-u", os.path.join(RUNTIME, "orca"),
                             "--debug-file", os.path.join(RUNTIME, "orca-debug.txt")],
                            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3)  # Orca registers for the desktop's events
        player = Player(song)
        try:
            pump(2)
            speech.mark()
            # Tab from the list: close, minimise, help, the seek bar, Play.
            for _ in range(5):
                key("Tab")
            speech.says("Затвори push button", "Минимизирай push button", "Помощ push button", "Позиция slider 0",
                        "Възпроизведи push button")
            # Space plays. (Orca 43 drops the focused button's name change
            # that Qt 6.4 sends; the new name is read when the focus comes back.)
            key("space")
            pump(3)
            speech.mark()
            key("shift+Tab")
            wait_for(lambda: "Позиция slider" in speech.since_mark(), "the seek bar read again")
            check("Позиция slider 0" not in speech.since_mark(), "Orca reads the seek bar's moved value")
            speech.mark()
            key("Tab")
            speech.says("Пауза push button")
            speech.mark()
            for _ in range(5):
                key("Tab")  # Open, fast-forward, Stop, rewind, the list
            speech.says("Отвори push button", "Превърти напред push button", "Стоп push button",
                        "Превърти назад push button", "orca song")
            speech.mark()
            key("Down")  # the marked row moves to the placeholder
            speech.says("<празно>")
            speech.mark()
            key("F1")
            speech.says("Отворете мултимедиен файл")
            key("Return")
            key("ctrl+q")
            check(player.wait_exit() == 0, "the program ended")
        finally:
            player.stop()
    finally:
        orca.terminate()
        try:
            orca.wait(10)
        except subprocess.TimeoutExpired:
            orca.kill()
        print("--- what Orca said ---\n" + speech.text())


main()
