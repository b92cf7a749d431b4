r"""Links planted where the elevated setup and uninstaller work, under Wine: the other
folder and file stay byte for byte as they were, and the link stays a link.

What Wine 8 can show (measured):
- CreateSymbolicLinkA is a stub there: it reports success and makes nothing; `mklink /J`
  fails ("Failed to open"). Rows of those kinds say so on stderr and are not run, so
  the Windows-made folder links cannot be tried here; the hard link (CreateHardLinkA),
  also made the Windows way, works and is a link to both programs.
- A host symbolic link to a folder shows with FILE_ATTRIBUTE_REPARSE_POINT, as a
  junction or folder link does on Windows: the folder rows use it.
- A host symbolic link to a file shows as a plain file with one name, even when opened
  with FILE_FLAG_OPEN_REPARSE_POINT, and writes go through it. On Windows such a link
  has the reparse attribute; under Wine it cannot be told apart, so the file rows use
  the hard link."""

import os
import shutil
import sys

import harness
from test_payload_rollback import folder_state
from test_uninstall_wine import uninstall

OTHER = r"C:\Other"
PIX = r"C:\Pix"
APPDATA = r"C:\users\<user>\AppData\Roaming"

HOST_SYMLINK = "host symbolic link"
WINDOWS_SYMLINK = "Windows symbolic link"
HARD_LINK = "Windows hard link"
FOLDER_KINDS = (HOST_SYMLINK, WINDOWS_SYMLINK)
FILE_KINDS = (HARD_LINK, WINDOWS_SYMLINK)


def tree(wine, win_dir):
    """{relative path: bytes} of every file below a folder, links not followed."""
    root = wine.unix_path(win_dir)
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = f.read()
    return found


def is_link(wine, win_path):
    """A symbolic link on the host, or a file with more than one name."""
    parent, name = win_path.rsplit("\\", 1)
    path = os.path.join(wine.unix_path(parent), name)
    return os.path.islink(path) or (os.path.isfile(path) and os.stat(path).st_nlink > 1)


def plant(wine, kind, link, target):
    """Puts a link of `kind` at `link` (whatever stood there goes) pointing to `target`.
    False, with a note, when Wine does not make that kind."""
    parent, name = link.rsplit("\\", 1)
    os.makedirs(wine.unix_path(parent), exist_ok=True)
    path = os.path.join(wine.unix_path(parent), name)
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)
    if kind == HOST_SYMLINK:
        os.symlink(wine.unix_path(target), path)
    else:
        tool = wine.copy_in(harness.Config.test_program("linktool.exe"), r"C:\harness\linktool.exe")
        command = "hardlink" if kind == HARD_LINK else "symlink"
        extra = ("dir",) if kind == WINDOWS_SYMLINK and os.path.isdir(wine.unix_path(target)) else ()
        wine.wine(tool, command, link, target, *extra, label="linktool")
    if is_link(wine, link):
        return True
    sys.stderr.write("note: Wine makes no %s (%s); row not run\n" % (kind, link))
    return False


def other_folder(wine):
    """The folder that a planted link points into, with files named like the setup's."""
    wine.write_file(OTHER + r"\precious.txt", b"someone's precious bytes\r\n")
    wine.write_file(OTHER + r"\pxmain32.ini", b"[Mine]\r\nKeep=1\r\n")
    # Named like payload files, and like backups that a setup ended part-way leaves
    # (of Plugins\Movie.dll and Html\thumbpage.html).
    for name in ("Movie.dll", "Filters.dll", "Glyphs.dll", "thumbpage.html", "~px18.old", "~px28.old"):
        wine.write_file(OTHER + "\\" + name, b"not a plug-in: " + name.encode())
    wine.write_file(OTHER + r"\notes.txt", b"notes")


def kind_rows(rows):
    """(name, (kind, *row)) for each row and each of its link kinds."""
    return [("%s_%s" % (name, kind.lower().replace(" ", "_")), (kind,) + row)
            for name, kinds, row in rows for kind in kinds]


@harness.table
class SetupLinkTest(harness.WineTestCase):
    # Where the link goes, what it points to, the setup's arguments and status.
    # "/folder=" alone fails the install, so that the log gets an entry.
    rows = kind_rows([
        ("log_file", FILE_KINDS,
         (r"C:\work\Pixmora_Install.log", OTHER + r"\precious.txt", "/silent /folder=", 1)),
        ("settings_file", FILE_KINDS,
         (PIX + r"\pxmain32.ini", OTHER + r"\precious.txt", r"/silent /folder=C:\Pix", 0)),
        ("settings_folder", FOLDER_KINDS,
         (APPDATA + r"\Pixmora", OTHER, r"/silent /folder=C:\Pix /ini=%APPDATA%\Pixmora", 0)),
        # After an install to C:\Pix, the next install into the same folder: it fails,
        # and the program folder is left as it was.
        ("payload_folder", FOLDER_KINDS, (PIX + r"\Html", OTHER, r"/silent /folder=C:\Pix", 1, True)),
        ("payload_file", FILE_KINDS,
         (PIX + r"\px_about.txt", OTHER + r"\precious.txt", r"/silent /folder=C:\Pix", 1, True)),
        ("payload_backup_name", FILE_KINDS,
         (PIX + r"\~px03.old", OTHER + r"\precious.txt", r"/silent /folder=C:\Pix", 1, True)),
        ("settings_file_in_the_settings_folder", FILE_KINDS,
         (APPDATA + r"\Pixmora\pxmain32.ini", OTHER + r"\pxmain32.ini",
          r"/silent /folder=C:\Pix /ini=%APPDATA%\Pixmora", 0)),
    ])

    def check_row(self, kind, link, target, args, status, install_first=False):
        link = self.wine.user_folder(link)
        if install_first:
            self.assertEqual(self.wine.run_setup(r"/silent /folder=C:\Pix").status, 0)
        other_folder(self.wine)
        if not plant(self.wine, kind, link, target):
            return
        before = tree(self.wine, OTHER)
        program_folder = folder_state(self.wine, PIX) if install_first else None
        self.assertEqual(self.wine.run_setup(args).status, status)
        self.assertEqual(tree(self.wine, OTHER), before)
        self.assertTrue(is_link(self.wine, link))
        if install_first:
            self.assertEqual(folder_state(self.wine, PIX), program_folder)


class ProgramFolderAccessTest(harness.WineTestCase):
    def test_program_folder_outside_program_files_gets_its_access(self):
        # Wine keeps no access list of its own: it maps the one a folder is made with
        # onto the Unix mode bits and reads it back from them. A folder made with the
        # Program Files access (users may read and run, nothing granted to everyone
        # else) comes back without the entry for Everyone that an inherited one shows.
        self.assertEqual(self.wine.run_setup("/silent").status, 0)  # the default, below Program Files
        self.assertEqual(self.wine.run_setup(r"/silent /folder=C:\Apps\Pix").status, 0)
        tool = self.wine.copy_in(harness.Config.test_program("linktool.exe"), r"C:\harness\linktool.exe")

        def access(folder):
            result = self.wine.wine(tool, "dacl", folder, check=True, label="dacl")
            return result.stdout.strip()

        for folder in (r"C:\Apps", r"C:\Apps\Pix"):
            with self.subTest(folder):
                self.assertRegex(access(folder), r"^D:")
                self.assertNotIn(";;;WD)", access(folder))
        self.assertIn(";;;WD)", access(harness.PROGRAM_FILES + r"\Pixmora"))


@harness.table
class UninstallLinkTest(harness.WineTestCase):
    # The link below the program folder and what it points to.
    rows = kind_rows([
        ("plugins_folder", FOLDER_KINDS, (PIX + r"\Plugins", OTHER)),
        ("payload_file", FILE_KINDS, (PIX + r"\px_about.txt", OTHER + r"\precious.txt")),
        # Named as a backup that a setup ended part-way leaves.
        ("payload_backup_name", FILE_KINDS, (PIX + r"\~px03.old", OTHER + r"\precious.txt")),
    ])

    def check_row(self, kind, link, target):
        self.assertEqual(self.wine.run_setup(r"/silent /folder=C:\Pix").status, 0)
        other_folder(self.wine)
        if not plant(self.wine, kind, link, target):
            return
        before = tree(self.wine, OTHER)
        self.assertEqual(uninstall(self.wine, PIX), 1)
        self.assertEqual([entry.text for entry in self.wine.log_entries()], ["Not removed: link " + link])
        self.assertEqual(tree(self.wine, OTHER), before)
        self.assertTrue(is_link(self.wine, link))
        # Everything else of the installation went as usual.
        self.assertFalse(self.wine.exists(PIX + r"\pxmain32.exe"))
        self.assertFalse(self.wine.exists(PIX + r"\Html"))


if __name__ == "__main__":
    import unittest
    unittest.main()
