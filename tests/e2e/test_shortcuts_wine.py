"""Shortcuts of a silent install under Wine, read back from the .lnk files with lnkinfo:
the Start-menu group and the desktop links for the current user and for all users, on a
system reporting NT 6.1 and on one reporting 6.2 (which gets no uninstall link), and an
install over an earlier release's group."""

import unittest

import harness

PROGRAM_FOLDER = "C:\\Program Files\\Pixmora\\"
PROGRAM = PROGRAM_FOLDER + "pxmain32.exe"
ALL_OPTIONS = "/silent /group=1 /desktop=1 /thumbs=1"


def group_links(uninstall_link):
    """name -> (target, arguments, icon file, icon index, description) of the group."""
    links = {
        "Pixmora 4.41.lnk": (PROGRAM, None, None, None, None),
        "Pixmora - Thumbnails.lnk": (PROGRAM, "/thumbs", PROGRAM, 7, None),
        "Uninstall Pixmora.lnk": (PROGRAM_FOLDER + "pm_uninstall.exe", None, None, None, None),
        "About Pixmora.lnk": (PROGRAM_FOLDER + "px_about.txt", None, None, None, None),
        "What's New.lnk": (PROGRAM_FOLDER + "px_changes.txt", None, None, None, None),
        "Command line Options.lnk": (PROGRAM_FOLDER + "px_options.txt", None, None, None, None),
        "Available PlugIns.lnk": (PROGRAM_FOLDER + "px_plugins.txt", None, None, None, None),
        "Available Languages.lnk": (PROGRAM_FOLDER + "px_languages.txt", None, None, None, None),
        "Pixmora Help.lnk": (PROGRAM_FOLDER + "pxmain32.chm", None, None, None, None),
    }
    if not uninstall_link:
        del links["Uninstall Pixmora.lnk"]
    return links


DESKTOP_LINKS = {
    "Pixmora.lnk": (PROGRAM, None, None, None, "Pixmora - Image Viewer"),
    "Pixmora Thumbnails.lnk": (PROGRAM, "/thumbs", PROGRAM, 7, "Pixmora - Thumbnails"),
}


class ShortcutCase(harness.WineTestCase):
    def link_fields(self, path):
        link = self.wine.shortcut(path)
        # Without an icon location the index means nothing; lnkinfo reports 0.
        index = link.icon_index if link.icon_location else None
        return (link.target, link.arguments, link.icon_location, index, link.description)

    def links_in(self, folder):
        """name -> fields of every .lnk file directly in folder."""
        names = [n for n in self.wine.files_under(folder) if "\\" not in n and n.lower().endswith(".lnk")]
        return {name: self.link_fields(folder + "\\" + name) for name in names}

    def check_install(self, all_users, uninstall_link):
        run = self.wine.run_setup(ALL_OPTIONS + (" /allusers=1" if all_users else ""))
        self.assertEqual(run.status, 0)
        user = (self.wine.user_folder(harness.USER_PROGRAMS), self.wine.user_folder(harness.USER_DESKTOP))
        common = (harness.COMMON_PROGRAMS, harness.COMMON_DESKTOP)
        (programs, desktop), (other_programs, other_desktop) = (common, user) if all_users else (user, common)

        self.assertEqual(self.links_in(programs + "\\Pixmora"), group_links(uninstall_link))
        self.assertEqual(self.links_in(desktop), DESKTOP_LINKS)
        # Nothing lands in the other audience's folders.
        self.assertFalse(self.wine.exists(other_programs + "\\Pixmora"))
        self.assertEqual(self.links_in(other_desktop), {})


@harness.table
class AudienceTest(ShortcutCase):
    """The current user's and all users' links on NT 6.1 and on win10, which reports
    6.2 and gets no uninstall link."""

    rows = [
        ("current_user_win7", ("win7", False, True)),
        ("current_user_win10", ("win10", False, False)),
        ("all_users_win7", ("win7", True, True)),
        ("all_users_win10", ("win10", True, False)),
    ]

    def check_row(self, version, all_users, uninstall_link):
        self.wine.set_windows_version(version)
        self.check_install(all_users=all_users, uninstall_link=uninstall_link)


class EarlierReleaseGroupTest(ShortcutCase):
    def test_old_version_links_go_and_current_one_is_rewritten(self):
        group = self.wine.user_folder(harness.USER_PROGRAMS) + "\\Pixmora"
        for name in ("Pixmora 4.40.lnk", "Pixmora 4.38.lnk", "Pixmora 4.41.lnk", "Pixmora 4.39.lnk"):
            self.wine.write_file(group + "\\" + name, b"left by an earlier release")
        run = self.wine.run_setup("/silent /group=1")
        self.assertEqual(run.status, 0)
        self.assertFalse(self.wine.exists(group + "\\Pixmora 4.40.lnk"))
        self.assertFalse(self.wine.exists(group + "\\Pixmora 4.38.lnk"))
        # Only the two releases named are cleared away.
        self.assertEqual(self.wine.read_bytes(group + "\\Pixmora 4.39.lnk"), b"left by an earlier release")
        self.assertEqual(self.link_fields(group + "\\Pixmora 4.41.lnk"), (PROGRAM, None, None, None, None))


if __name__ == "__main__":
    unittest.main()
