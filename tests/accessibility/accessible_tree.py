"""The accessible tree of the running player over the real AT-SPI bus: both
windows named; every control a sighted user sees with its role, its name in
the program's language and its action; the read-outs tied to their captions;
nothing left as an unnamed filler."""

from orvin_at import Atspi, Player, actions, check, find, media, wait_for, walk

PRESS = "Press"

# (role, name, actions, caption): the main window's children, top to bottom.
EXPECTED = [
    ("label", "tree video", [], None),              # the title: the video given at start
    ("label", "Изминали:", [], None),
    ("label", "0%", [], "Изминали:"),
    ("label", "Общо време:", [], None),
    ("label", None, [], "Общо време:"),              # the total time of the video given at start
    ("label", "Оставащо време:", [], None),
    ("label", None, [], "Оставащо време:"),         # the remaining time (the length after the first tick)
    ("push button", "Затвори", [PRESS], None),
    ("label", "Тип файл:", [], None),
    ("label", "00:00", [], None),                    # the elapsed time
    ("label", None, [], "Тип файл:"),                # the kind of the file
    ("push button", "Минимизирай", [PRESS], None),
    ("push button", "Помощ", [PRESS], None),
    ("slider", "Позиция", ["Increase", "Decrease"], None),
    ("label", None, [], None),                       # the status line
    ("push button", "Възпроизведи", [PRESS], None),
    ("push button", "Отвори", [PRESS], None),
    ("push button", "Превърти напред", [PRESS], None),
    ("push button", "Стоп", [PRESS], None),
    ("push button", "Превърти назад", [PRESS], None),
    ("list", "Плейлист", [], None),
]


def labelled_by(node):
    for relation in node.get_relation_set():
        if relation.get_relation_type().value_nick == "labelled-by":
            return relation.get_target(0).get_name()
    return None


def main():
    # A video given at start: the video window shows as well.
    video = media("avi", 5, "tree video")
    player = Player(video)
    try:
        window = player.window
        check(window.get_role_name() == "frame" and window.get_name() == "Orvin Player",
              "the main window is a frame named \"Orvin Player\"")
        wait_for(lambda: find(window, role="list item", name="tree video"), "the video's row in the list")
        wait_for(lambda: window.get_child_at_index(0).get_name() == "tree video", "the video's title")
        names = [w.get_name() for w in player.windows()]
        check("Orvin Player – видео" in names, "the video window is named: %s" % names)

        children = [window.get_child_at_index(i) for i in range(window.get_child_count())]
        check(len(children) == len(EXPECTED), "%d controls under the main window" % len(children))
        for node, (role, name, acts, caption) in zip(children, EXPECTED):
            shown = "%s \"%s\"" % (node.get_role_name(), node.get_name())
            check(node.get_role_name() == role, "%s has the role %s" % (shown, role))
            check(node.get_name() != "" and (name is None or node.get_name() == name),
                  "%s is named%s" % (shown, "" if name is None else " \"%s\"" % name))
            check(actions(node)[:len(acts)] == acts, "%s has the actions %s (%s)" % (shown, acts, actions(node)))
            check(labelled_by(node) == caption, "%s is labelled by %s" % (shown, caption))
        # The read-outs show what the screen shows.
        check(children[4].get_name() == "00:05", "the total time reads 00:05")
        check(children[10].get_name() not in ("", "Няма") and children[10].get_description() == "Видео",
              "the kind reads \"%s\", described as \"Видео\"" % children[10].get_name())
        status = children[14]
        check(status.get_description() == "Състояние", "the status line is described as such")
        slider = children[13]
        check("Value" in slider.get_interfaces() and slider.get_maximum_value() == 5 and slider.get_current_value() == 0,
              "the seek bar is a slider from 0 to the length in seconds")
        for node in children:
            if node.get_role_name() in ("push button", "slider", "list"):
                check(node.get_state_set().contains(Atspi.StateType.FOCUSABLE),
                      "\"%s\" can take the focus" % node.get_name())

        playlist = children[20]
        rows = [playlist.get_child_at_index(i) for i in range(playlist.get_child_count())]
        check([r.get_role_name() for r in rows] == ["list item", "list item"], "the playlist has two rows")
        check([r.get_name() for r in rows] == ["tree video", "<празно>"],
              "the rows are named by the file and the placeholder")
        check(actions(rows[0]) == [PRESS], "a row can be activated")
        unnamed = [n.get_role_name() for n in walk(window) if n.get_name() == "" or n.get_role_name() == "filler"]
        check(not unnamed, "nothing in the main window is an unnamed filler (%s)" % unnamed)
    finally:
        player.stop()


main()
