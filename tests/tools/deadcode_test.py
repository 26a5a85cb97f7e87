#!/usr/bin/env python3
"""Runs tools/deadcode.py over a small tree whose every case is known: what it lists, what it leaves."""

import os
import subprocess
import sys
import tempfile

TREE = {
    "src/lib/widget.h": """
class CBase { public: virtual ~CBase(); virtual void paintEvent(int) {} };
class CWidget : public CBase
{
public:
    CWidget();
    void paintEvent(int) override;   // an override: Qt calls it
    void OnClick();                  // bound by pointer below
    int UsedByTestsOnly() const { return 1; }
    int Unused() const { return 2; } // named again only in a comment: Unused
};
""",
    "src/lib/widget.cpp": """
#include "widget.h"
#include <QMetaObject>
CWidget::CWidget() { auto bind = &CWidget::OnClick; (void)bind; QMetaObject::invokeMethod(this, "ByText"); }
void CWidget::paintEvent(int) {}
void CWidget::OnClick() {}
static int Recursive(int n) { return n ? Recursive(n - 1) : 0; }
static void ByText() {}
constexpr bool Ordered() { return true; }
static_assert(Ordered());
/* Recursive() is not called here: */ // Recursive()
""",
    "src/spare/spare.cpp": "int SpareOnly() { return 0; }\n",
    "modules/mod/mod.cpp": "int Helper();\nint Export() { return Helper(); }\n",
    "src/lib/helper.cpp": "int Helper() { return 3; }\n",
    "tests/lib/widget_test.cpp": "int x = CWidget().UsedByTestsOnly();\n",
}


def main():
    tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "deadcode.py")
    with tempfile.TemporaryDirectory() as root:
        for path, text in TREE.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        run = subprocess.run([sys.executable, tool, root], capture_output=True, text=True)
    out = run.stdout
    nothing, _, tests_only = out.partition("Referred to only by tests")
    failures = []
    expect = [("Unused", nothing), ("Recursive", nothing), ("UsedByTestsOnly", tests_only)]
    for name, where in expect:
        if name not in where:
            failures.append(f"{name} not listed where expected")
    for name in ["paintEvent", "OnClick", "ByText", "Ordered", "Helper", "Export", "SpareOnly", "CWidget "]:
        if name in out:
            failures.append(f"{name} listed, but it is used, an override, or out of scope")
    if "3 functions nothing in the program refers to (1 of them only tests" not in out:
        failures.append("wrong count")
    if run.returncode != 1:
        failures.append(f"exit status {run.returncode}, expected 1 when any is listed")
    if failures:
        print(out, run.stderr, "\n".join(failures), sep="\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
