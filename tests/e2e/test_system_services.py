"""The real system services under Wine keep the promises that the host fake makes:
registry reads that leave a small buffer alone, HKEY_CLASSES_ROOT as a view of the
machine's classes, profile files, environment, folders, text-mode appends, the
program's own resources, version information, shell links, dialog controls and
the list view. The checks themselves are in win/servicesprobe.cpp."""

import harness


class SystemServicesContractTest(harness.WineTestCase):
    def test_win32_services_keep_the_fakes_promises(self):
        probe = self.wine.copy_in(harness.Config.test_program("servicesprobe.exe"), r"C:\harness\servicesprobe.exe")
        result = self.wine.wine(probe, label="servicesprobe")
        lines = [line for line in result.stdout.splitlines() if line.startswith(("ok ", "FAIL "))]
        self.assertGreater(len(lines), 0, result.stdout + result.stderr)
        for line in lines:
            name = line.split()[1].rstrip(":")
            with self.subTest(check=name):
                self.assertTrue(line.startswith("ok "), line)
        self.assertEqual(result.status, 0, result.stdout)
