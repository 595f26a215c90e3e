"""A keyboard-only user's session on the real binary, with xdotool keys only
(the pointer is never used): start, open a file, play, wind by holding a key,
pause, stop, add a second row and move in the list, play a row with Enter,
Tab to the Play button and press it, open the help, close. What the player
shows is read through the accessibility bus."""

import time

from orvin_at import Atspi, Player, check, find, has_state, key, media, passed, rest, wait_for, walk, xdotool


LOADED_PROMPT = "Натиснете \"Възпроизведи\" за да чуете файла"


def seconds(clock):
    minutes, secs = clock.split(":")[-2:]
    return int(minutes) * 60 + int(secs)


def type_into_dialog(player, path):
    wait_for(lambda: player.top_window("Отваряне на файл"), "the file dialog")
    rest()
    key("ctrl+a")  # the file name field has the focus, with what was typed last time
    xdotool("type", "--delay", "40", path)
    rest()
    key("Return")
    wait_for(lambda: player.top_window("Отваряне на файл") is None, "the dialog to close")


def main():
    first = media("mp3", 600, "keyboard first")
    second = media("mp3", 20, "keyboard second")
    player = Player()
    try:
        status = lambda: player.text_of("Състояние")
        elapsed = lambda: player.text_of("Изминало време")
        title = lambda: player.text_of("Заглавие")
        playlist = player.control("Плейлист", "list")
        rows = lambda: [playlist.get_child_at_index(i) for i in range(playlist.get_child_count())]
        # The window manager gives the new window the keyboard.
        wait_for(lambda: has_state(rows()[0], Atspi.StateType.FOCUSED), "the list to have the focus")
        rest()

        key("ctrl+o")
        type_into_dialog(player, first)
        # The prompt to press Play, until the next progress tick reads "Пауза".
        wait_for(lambda: status() in (LOADED_PROMPT, "Пауза"), "the loaded file's prompt")
        wait_for(lambda: title() == "keyboard first", "the file's title")
        passed("Ctrl+O opened the file")

        key("space")
        wait_for(lambda: status() == "Възпроизвеждане", "playing")
        check(player.control("Пауза", "push button") is not None, "Space played; the button reads \"Пауза\"")
        wait_for(lambda: seconds(elapsed()) >= 1, "the time to move")

        # Hold Right: the fast-forward button held for as long as the key.
        before = seconds(elapsed())
        xdotool("keydown", "Right")
        winding = wait_for(lambda: status() == "Превъртане напред", "the winding status", 10)
        time.sleep(0.3)
        xdotool("keyup", "Right")
        check(winding, "holding Right winds forward")
        wait_for(lambda: status() == "Възпроизвеждане", "playing again after the key is let go")
        check(seconds(elapsed()) >= before + 3, "the position moved on by the winding (%s)" % elapsed())

        key("space")
        wait_for(lambda: status() == "Пауза", "paused")
        check(player.control("Възпроизведи", "push button") is not None, "Space paused")
        key("s")
        wait_for(lambda: status() == "Стоп", "stopped")
        wait_for(lambda: elapsed() == "00:00", "the time back at the start")
        passed("S stopped")

        # The list: Down to the placeholder, Enter asks for a file.
        key("Down")
        wait_for(lambda: has_state(rows()[1], Atspi.StateType.SELECTED), "the placeholder row marked")
        key("Return")
        type_into_dialog(player, second)
        wait_for(lambda: [r.get_name() for r in rows()] == ["keyboard first", "keyboard second", "<празно>"],
                 "the second row", describe=lambda: [r.get_name() for r in rows()])
        passed("Down and Enter added a second row")
        # Up to the first row, Enter plays it.
        key("Up")
        wait_for(lambda: has_state(rows()[0], Atspi.StateType.SELECTED), "the first row marked")
        key("Return")
        wait_for(lambda: title() == "keyboard first" and status() == "Възпроизвеждане", "the first row playing")
        passed("Up and Enter played the first row")

        # Tab from the list goes round to the Play button; Space presses it.
        for _ in range(5):
            key("Tab")
        # (After a row played by Enter the button keeps its hint, as after a double click.)
        play_button = find(player.window, role="push button", predicate=lambda n: n.get_name() in ("Възпроизведи", "Пауза"))
        check(has_state(play_button, Atspi.StateType.FOCUSED), "five Tabs from the list reach the Play button (%s)"
              % [n.get_name() for n in walk(player.window) if has_state(n, Atspi.StateType.FOCUSED)])
        key("space")
        wait_for(lambda: status() == "Пауза", "paused by the focused button")
        passed("Space pressed the focused button")
        key("shift+Tab")
        check(has_state(player.control("Позиция", "slider"), Atspi.StateType.FOCUSED), "Shift+Tab goes back")

        # Help: F1 shows the help message; Enter closes it.
        windows_before = len(player.windows())
        key("F1")
        box = wait_for(lambda: len(player.windows()) > windows_before and
                       find(player.windows()[-1], role="label",
                            predicate=lambda n: n.get_name().startswith("Отворете мултимедиен файл")),
                       "the help message")
        check(box is not None, "F1 showed the help message")
        key("Return")
        wait_for(lambda: len(player.windows()) == windows_before, "the help message to close")

        key("ctrl+q")
        check(player.wait_exit() == 0, "Ctrl+Q closed the program")
    finally:
        player.stop()


main()
