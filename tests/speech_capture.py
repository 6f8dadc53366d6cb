#!/usr/bin/python3
"""An output module of speech-dispatcher that writes down what it is told
to say instead of saying it, for the tests that listen (xsession.py).

speech-dispatcher starts it with the module's configuration file, whose
line `CaptureFile PATH` names the file to append to, and talks to it over
its standard input and output in the output modules' protocol: INIT, then
commands, each answered with a status line (multi-line answers repeat the
code with a dash).  A message (SPEAK, CHAR, KEY, SOUND_ICON) comes as lines
ended by a line holding a lone dot, a leading dot doubled; it is written
down at once as KIND, \\x1f, the text, \\x1e, where KIND is "text", "char",
"key" or "icon" and the text is stripped of the SSML mark-up a screen
reader wraps it in; the module then reports the message begun and ended,
as a synthesizer that has said it does.

Written for the tests because the generic module (sd_generic) of
speech-dispatcher 0.12 (Debian 13) hands the command it runs no readable
text for CHAR and KEY messages, which is how Orca echoes a letter key: the
capture got a few stray bytes where speech-dispatcher 0.11 (Debian 12)
gave the letter.
"""
import html
import re
import sys

KINDS = {"SPEAK": "text", "CHAR": "char", "KEY": "key", "SOUND_ICON": "icon"}
VOICES = (("pl", "pl"), ("en", "en"))


def capture_file(config):
    with open(config, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*CaptureFile\s+"?([^"\n]+)"?\s*$', line)
            if m:
                return m.group(1)
    raise SystemExit(f"{config} names no CaptureFile")


def plain(text):
    """The words of a message that may be SSML: the tags dropped, the
    entities read."""
    if "<" in text:
        text = re.sub(r"<[^>]*>", "", text)
        text = html.unescape(text)
    return text


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: speech_capture.py CONFIG")
    path = capture_file(sys.argv[1])
    stdin = sys.stdin.buffer
    out = sys.stdout

    def send(*lines):
        out.write("".join(line + "\n" for line in lines))
        out.flush()

    def body():
        """The lines of a message or of settings, up to the lone dot."""
        lines = []
        for raw in iter(stdin.readline, b""):
            line = raw.decode("utf-8", "replace")
            if line == ".\n":
                return lines
            lines.append(line[1:] if line.startswith(".") else line)
        raise SystemExit(0)

    if stdin.readline() != b"INIT\n":
        raise SystemExit("the server did not begin with INIT")
    send("299-capture: writes down what it is told to say", "299 OK LOADED SUCCESSFULLY")
    for raw in iter(stdin.readline, b""):
        command = raw.decode("utf-8", "replace").rstrip("\n")
        if command in KINDS:
            send("202 OK RECEIVING MESSAGE")
            text = "".join(body())
            if text.endswith("\n"):
                text = text[:-1]
            if not text:
                send("301 ERROR CANT SPEAK")
                continue
            if command == "CHAR" and text == "space":
                text = " "
            with open(path, "ab") as f:
                f.write(f"{KINDS[command]}\x1f{plain(text)}\x1e".encode("utf-8"))
            send("200 OK SPEAKING", "701 BEGIN", "702 END")
        elif command in ("SET", "AUDIO", "LOGLEVEL"):
            what = {"SET": "", "AUDIO": "AUDIO ", "LOGLEVEL": "LOGLEVEL "}[command]
            send(f"207 OK RECEIVING {what}SETTINGS")
            body()
            send({"SET": "203 OK SETTINGS RECEIVED", "AUDIO": "203 OK AUDIO INITIALIZED",
                  "LOGLEVEL": "203 OK LOGLEVEL SET"}[command])
        elif command == "LIST VOICES":
            send(*[f"200-{name}\t{language}\tnone" for name, language in VOICES], "200 OK VOICE LIST SENT")
        elif command.startswith("DEBUG"):
            send("200 OK DEBUGGING " + ("ON" if " ON" in command else "OFF"))
        elif command in ("STOP", "PAUSE"):
            # Nothing is being said: every message was said as it came.
            pass
        elif command == "QUIT":
            send("210 OK QUIT")
            return 0
        else:
            send("300 ERR UNKNOWN COMMAND")
    return 0


if __name__ == "__main__":
    sys.exit(main())
