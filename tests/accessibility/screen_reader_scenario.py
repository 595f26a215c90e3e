"""A screen-reader user's session, step after step, on the real binary over
the AT-SPI bus: find Open by its name and press it, answer the file dialog,
press Play, hear the status change and follow the time, set the seek bar's
value, add a row through the list, read the rows, activate one, close."""

from orvin_at import (Atspi, Events, Player, check, find, has_state, media, press, pump, rest,
                      wait_for)

NAME_CHANGE = "object:property-change:accessible-name"
VALUE_CHANGE = "object:property-change:accessible-value"


def answer_file_dialog(player, path):
    """Types the path into the dialog's file name field and presses its Open
    button, both through their accessible objects."""
    dialog = wait_for(lambda: player.top_window("Отваряне на файл"), "the file dialog")
    field = wait_for(lambda: find(dialog, role="text", predicate=lambda n: "EditableText" in n.get_interfaces()
                                  and n.get_state_set().contains(Atspi.StateType.FOCUSED)),
                     "the dialog's file name field, focused")
    check(field.set_text_contents(path), "the file name is typed into the dialog")
    rest()
    accept = wait_for(lambda: find(dialog, role="push button", name="Отваряне",
                                   predicate=lambda n: n.get_state_set().contains(Atspi.StateType.ENABLED)),
                      "the dialog's Open button")
    press(accept)
    wait_for(lambda: player.top_window("Отваряне на файл") is None, "the dialog to close")


LOADED_PROMPT = "Натиснете \"Възпроизведи\" за да чуете файла"


def seconds(clock):
    minutes, secs = clock.split(":")[-2:]
    return int(minutes) * 60 + int(secs)


def main():
    first = media("wav", 30, "first song")
    second = media("ogg", 20, "second song")
    player = Player()
    events = Events(NAME_CHANGE, VALUE_CHANGE, "object:state-changed:selected", "object:state-changed:focused")
    try:
        status = lambda: player.text_of("Състояние")
        elapsed = lambda: player.text_of("Изминало време")
        title = lambda: player.text_of("Заглавие")
        check(status() == "Стоп", "the status reads \"Стоп\" at start")

        # Open, found by its name.
        press(player.control("Отвори", "push button"))
        answer_file_dialog(player, first)
        # The prompt to press Play, until the next progress tick reads "Пауза".
        wait_for(lambda: status() in (LOADED_PROMPT, "Пауза"), "the load's prompt")
        check(events.of(NAME_CHANGE, role="label"), "the status line's change was told")
        wait_for(lambda: title() == "first song", "the whole title")
        pump(1.5)  # the title scrolls on the screen meanwhile
        titles = [e for e in events.of(NAME_CHANGE, role="label") if e[2] == "first song"]
        check(len(titles) == 1, "the title was told once, its scrolling not at all (%d)" % len(titles))
        check(player.control("00:30", "label") is not None, "the total time reads 00:30")

        # Play, found by its name.
        events.clear()
        press(player.control("Възпроизведи", "push button"))
        wait_for(lambda: status() == "Възпроизвеждане", "the status \"Възпроизвеждане\"")
        check(any(e[2] == "Възпроизвеждане" for e in events.of(NAME_CHANGE)), "the status change event came")
        check(any(e[2] == "Пауза" and e[1] == "push button" for e in events.of(NAME_CHANGE)),
              "the Play button is now named \"Пауза\", and that was told")
        wait_for(lambda: seconds(elapsed()) >= 2, "the elapsed time to move")
        slider = player.control("Позиция", "slider")
        wait_for(lambda: slider.get_current_value() >= 2, "the seek bar's value to move")
        check(events.of(VALUE_CHANGE), "the seek bar told its value while playing")

        # Set the seek bar's value: playback goes on from there.
        check(slider.set_current_value(15), "the seek bar takes the value 15")
        wait_for(lambda: 15 <= seconds(elapsed()) <= 19, "the elapsed time at 15 s")
        check(15 <= slider.get_current_value() <= 19, "the seek bar's value is there too")
        check(status() == "Възпроизвеждане", "still playing")

        # The list: activate the placeholder row, which asks for a file.
        playlist = player.control("Плейлист", "list")
        rows = lambda: [playlist.get_child_at_index(i) for i in range(playlist.get_child_count())]
        check([r.get_name() for r in rows()] == ["first song", "<празно>"], "two rows: the song and the placeholder")
        events.clear()
        press(rows()[1])
        answer_file_dialog(player, second)
        wait_for(lambda: len(rows()) == 3, "a third row")
        check([r.get_name() for r in rows()] == ["first song", "second song", "<празно>"],
              "the rows read: first song, second song, <празно>")
        check(has_state(rows()[1], Atspi.StateType.SELECTED), "the new row is the marked one")
        check(events.of("object:state-changed:selected"), "the marked row's move was told")

        # Activate the first row: it plays from its start, as a double click.
        press(rows()[0])
        wait_for(lambda: title() == "first song" and seconds(elapsed()) < 10 and status() == "Възпроизвеждане",
                 "the first song to play from its start")
        check(has_state(rows()[0], Atspi.StateType.SELECTED) and not has_state(rows()[1], Atspi.StateType.SELECTED),
              "the first row is marked")
        wait_for(lambda: seconds(elapsed()) >= 1, "the time to move again")

        # Close, found by its name: the program ends.
        press(player.control("Затвори", "push button"))
        check(player.wait_exit() == 0, "the program ended")
    finally:
        player.stop()


main()
