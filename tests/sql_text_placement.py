#!/usr/bin/env python3
"""SQL text lives only on the family floor (family/) and in platform/; every other folder of the program reads
and writes the family's data through them. Prints each piece of SQL text found elsewhere and fails.

Every text file of the program's other folders is read, whatever its ending. In C++ sources the string
literals are taken as the compiler sees them: ordinary, wide and raw strings (a raw string over many lines is
one text), comments left out, and literals that stand next to each other joined, so that a statement split
over lines is whole again. A literal counts as SQL text when it holds a statement's keywords in any letters:
also the head of a statement that the code completes by concatenation or by a format ("SELECT " + list,
Format("UPDATE %s SET ...")) and a select list that begins with an expression. Other files are read line by
line with the same keywords. The tests and the benchmarks, which fill their own databases, are not part of the
program.

    sql_text_placement.py <source folder>            check the program's folders
    sql_text_placement.py --folders <root> <dir>...  check the named folders only (the probe uses it)
"""
import os
import re
import sys

_KEYWORDS = re.compile(
    r"""\b(?:
        select\s+(?:distinct\s+|all\s+)?                          # a select list: an expression first,
          (?:case\b|[(?%'*-]|\d                                     # or a first column followed by what
            |[\w.*()']+\s*(?:,|\bfrom\b|\bas\b|\|\||[-+*/<>=]|$))  # follows a column, not by a word
      | select\s+$                                              # a head completed by concatenation
      | insert\s+(?:or\s+\w+\s+)?into\b
      | replace\s+into\b
      | update\s+(?:or\s+\w+\s+)?(?:"?[\w%]+"?|\[\w+\])\s+(?:as\s+\w+\s+)?set\b
      | delete\s+from\b
      | (?:create|drop)\s+(?:temp\s+|temporary\s+|unique\s+|virtual\s+)?(?:table|index|view|trigger)\b
      | alter\s+table\b
      | pragma\s | vacuum\b | savepoint\s | release\s+\w | rollback\b
      | begin\s+(?:immediate|transaction|deferred|exclusive)\b
      | (?:attach|detach)\s+(?:database\b|\S+\s+as\b)
      | order\s+by\b | group\s+by\b | (?:inner|left|cross|natural)\s+(?:outer\s+)?join\b
      | \bwhere\s+\w+\s*(?:=|<>|!=|\bin\b|\bis\b|\blike\b)
    )""",
    re.IGNORECASE | re.VERBOSE | re.MULTILINE,
)

CXX_ENDINGS = (".cpp", ".h", ".hpp", ".hh", ".cc", ".cxx", ".inl", ".ipp", ".tcc", ".c")
SKIPPED_FOLDERS = {"family", "platform", "tests", "bench", "cmake", "data", "scripts", ".git", ".ci"}


def string_literals(text):
    """The string literals of a C++ source as (line, text): comments and character literals passed over,
    escapes kept as they stand, raw strings whole, neighbouring literals joined into one text."""
    out = []
    i, n, line = 0, len(text), 1
    joined, joined_line, last_end = None, 0, -1

    def flush():
        nonlocal joined
        if joined is not None:
            out.append((joined_line, joined))
            joined = None

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
            continue
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 40])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            closing = ")" + raw.group(1) + '"'
            start = i + raw.end()
            end = text.find(closing, start)
            end = n if end < 0 else end
            value, start_line = text[start:end], line
            line += text.count("\n", i, end)
            i = min(n, end + len(closing))
        elif c == '"' or (c in "uUL" and re.match(r'(?:u8|u|U|L)"', text[i:i + 3])
                          and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_"))):
            start = text.index('"', i) + 1
            j = start
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            value, start_line = text[start:j], line
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        else:
            if not c.isspace():
                flush()
            i += 1
            continue
        # Neighbouring literals, with only white space or comments between them, are one text.
        if joined is not None and last_end >= 0:
            joined += value
        else:
            flush()
            joined, joined_line = value, start_line
        last_end = i
    flush()
    return out


def sql_in(value):
    return _KEYWORDS.search(value) is not None


def check_file(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return []
    if b"\0" in data:
        return []  # pictures and other binary files hold no statement
    text = data.decode("utf-8", "replace")
    found = []
    if path.endswith(CXX_ENDINGS):
        for line, value in string_literals(text):
            if sql_in(value):
                found.append((line, value))
    else:
        for number, value in enumerate(text.splitlines(), 1):
            if sql_in(value):
                found.append((number, value))
    return found


def check_folders(root, folders):
    found = []
    for folder in folders:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(base, name)
                for line, value in check_file(path):
                    shown = " ".join(value.split())
                    found.append(f"{os.path.relpath(path, root)}:{line}: {shown[:160]}")
    return found


# Each shape of SQL text the check must see, and prose it must let through: run before every check, so that a
# check that can no longer fail is itself a failure.
PROBES = {
    "probe/Plain.cpp": ('auto q = "SELECT UnitId FROM Units WHERE Tag = ?";\n', True),
    "probe/Joined.cpp": ('auto q = "SELECT UnitId "\n    // the list goes on\n    "FROM Units";\n', True),
    "probe/Concatenated.cpp": ('wxString q = wxString("SELECT ") + columns + " FROM Units";\n', True),
    "probe/Formatted.cpp": ('auto q = wxString::Format("UPDATE %s SET Sex = ?", table);\n', True),
    "probe/Expression.cpp": ('auto q = "SELECT CASE WHEN Sex = \'M\' THEN 1 END";\n'
                             'auto r = "SELECT a || b";\n', True),
    "probe/Raw.cpp": ('auto q = R"sql(\n  WITH x AS (VALUES (1))\n  SELECT *\n  FROM x)sql";\n', True),
    "probe/Wide.h": ('const wchar_t* q = L"delete from Notices";\n', True),
    "probe/Other.inl": ('return u8"INSERT INTO Units (Tag) VALUES (?)";\n', True),
    "probe/Statements.sql": ("DROP TABLE Units;\n", True),
    "probe/Prose.cpp": ('// SELECT UnitId FROM Units in a comment\nauto t = "För select resultatet till vyn";\n'
                        "auto c = 'S';\nauto u = \"I select kommandot kan bara finnas ett fält\";\n", False),
}


def probe_fails():
    import tempfile
    wrong = []
    with tempfile.TemporaryDirectory() as root:
        for name, (text, is_sql) in PROBES.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            if bool(check_file(path)) != is_sql:
                wrong.append(f"{name}: {'not seen' if is_sql else 'taken for SQL'}")
    return wrong


def main(argv):
    if len(argv) >= 3 and argv[1] == "--folders":
        root, folders = argv[2], argv[3:]
    elif len(argv) == 2:
        root = argv[1]
        folders = sorted(d for d in os.listdir(root)
                         if os.path.isdir(os.path.join(root, d)) and d not in SKIPPED_FOLDERS
                         and not d.startswith("build"))
        wrong = probe_fails()
        if wrong:
            print("The check no longer tells SQL text from other text:\n" + "\n".join(wrong), file=sys.stderr)
            return 1
        # The keywords must still see the floor's own statements; ones that match nothing would pass anywhere.
        if not check_folders(root, ["family"]):
            print("The SQL keywords find no statement in family/: they no longer recognise SQL text.",
                  file=sys.stderr)
            return 1
    else:
        print(__doc__, file=sys.stderr)
        return 2
    found = check_folders(root, folders)
    if found:
        print("SQL text outside family/ and platform/; move the statement onto the family floor:", file=sys.stderr)
        print("\n".join(found), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
