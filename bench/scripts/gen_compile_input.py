#!/usr/bin/env python3
"""Writes the compile-time benchmark inputs to standard output.

  gen_compile_input.py mevok LINES   a class of small functions, LINES lines long, whose body does nothing
  gen_compile_input.py lua LINES     the same functions in Lua
  gen_compile_input.py nested DEPTH  a class whose body prints f(f(...f(1)...)), DEPTH calls deep
"""
import sys

LINES_PER_FUNCTION = 10  # nine lines of code and a blank line, in both languages


def mevok_function(k):
    tail = f"f{k - 1}(x, i) + x % 5" if k else "x % 5"
    return [
        f"function f{k}(a, b) {{",
        "  var x, i;",
        f"  x = a * {k % 97 + 1} + b;",
        "  for (i = 0; i < 3; i++) {",
        "    if (x > 100) x = x - 7;",
        "    else x = x + i;",
        "  }",
        f"  return {tail};",
        "}",
        "",
    ]


def lua_function(k):
    tail = f"C.f{k - 1}(x, i) + x % 5" if k else "x % 5"
    return [
        f"function C.f{k}(a, b)",
        "  local x, i",
        f"  x = a * {k % 97 + 1} + b",
        "  i = 0",
        "  while i < 3 do",
        "    if x > 100 then x = x - 7 else x = x + i end",
        "    i = i + 1",
        "  end",
        f"  return {tail}",
        "end",
    ]


def class_of_functions(make, header, lines):
    out = list(header)
    k = 0
    while len(out) + LINES_PER_FUNCTION <= lines:
        out += make(k)
        k += 1
    out += [""] * (lines - len(out))
    return out


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("mevok", "lua", "nested"):
        sys.exit(__doc__)
    kind, n = sys.argv[1], int(sys.argv[2])
    if kind == "mevok":
        out = class_of_functions(mevok_function, ["extends Object;", ""], n)
    elif kind == "lua":
        out = class_of_functions(lua_function, ["local C = {}", ""], n)
    else:
        out = ["extends Object;", "function f(x) {", "  return x + 1;", "}",
               "print(" + "f(" * n + "1" + ")" * n + ");"]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
