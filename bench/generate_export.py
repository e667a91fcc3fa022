#!/usr/bin/env python3
"""Writes a realistic coverage export of ROWS functions, as the coverage tool writes it: code page
932, CRLF line ends, the quoted Japanese header, rows grouped by module and then by source file
(about 25 functions per source and 40 sources per module), a few percent of rows with "X" marks,
some rows without module, some long and some Japanese names. The same seed gives the same bytes.

usage: generate_export.py --rows ROWS --output OUTPUT [--seed SEED]
                          [--functions-per-source N]
       generate_export.py ROWS OUTPUT [SEED [FUNCTIONS_PER_SOURCE]]   (the older form)

--functions-per-source 1 gives the pathological export where every row has a source file of its
own (each row becomes a summary row).
"""
import argparse
import random
import sys

HEADER = ["関数", "ソース", "モジュール", "有効TP総数", "通過(計算対象)", "C0",
          "分岐ルート/TP数", "通過分岐ルート/TP", "C1"]
FUNCTIONS_PER_SOURCE = 25
SOURCES_PER_MODULE = 40
DEFAULT_SEED = 1
X_SHARE = 0.015           # rows with all four counts marked
BRANCH_X_SHARE = 0.005    # rows with only the branch counts marked
NO_MODULE_SHARE = 0.002   # rows without module
JAPANESE_SHARE = 0.1      # names in Japanese
LONG_SHARE = 0.03         # names long enough to wrap

JAPANESE_WORDS = ["制御", "初期化", "処理", "監視", "通信", "診断", "表示", "センサ", "補正",
                  "モータ", "ブレーキ", "燃料", "点火", "電源", "異常判定", "送信", "受信"]
LATIN_WORDS = ["Init", "Main", "Task", "Read", "Write", "Calc", "Check", "Update", "Handler",
               "Control", "Filter", "Monitor", "Reset", "Get", "Set", "Buffer", "Queue"]

# The older positional form, in its order; scripts written before the named options use it.
POSITIONAL_FIELDS = ["rows", "output", "seed", "functions_per_source"]


def name(rng, index, prefix, japanese_prefix, words=1):
    if rng.random() < LONG_SHARE:
        words = 6
    if rng.random() < JAPANESE_SHARE:
        return "%s%s%d" % (japanese_prefix, "".join(rng.sample(JAPANESE_WORDS, words)), index)
    return "%s_%s%d" % (prefix, "".join(rng.sample(LATIN_WORDS, words)), index)


def percent(passed, total):
    return "0.0" if total == 0 else "%.1f" % (passed * 100 / total)


def counts(rng):
    valid = rng.randint(1, 60)
    passed = rng.randint(0, valid)
    branch = rng.choice([0, 2, 4, 6, 8, 10, 12, 16, 24])
    passed_branch = rng.randint(0, branch)
    draw = rng.random()
    if draw < X_SHARE:
        return ["X"] * 6
    cells = [str(valid), str(passed), percent(passed, valid),
             str(branch), str(passed_branch), percent(passed_branch, branch)]
    if draw < X_SHARE + BRANCH_X_SHARE:
        cells[3:6] = ["X"] * 3
    return cells


def rows(total, rng, functions_per_source=FUNCTIONS_PER_SOURCE):
    produced = 0
    module_index = 0
    while produced < total:
        module = name(rng, module_index, "Mod", "部")
        module_index += 1
        for source_index in range(SOURCES_PER_MODULE):
            source = name(rng, source_index, "src", "") + ".c"
            for function_index in range(functions_per_source):
                if produced == total:
                    return
                function = name(rng, function_index, "Fn", "関数", 2)
                in_module = rng.random() >= NO_MODULE_SHARE
                module_field = '"%s"' % module if in_module else ""
                yield ['"%s"' % function, '"%s"' % source, module_field] + counts(rng)
                produced += 1


def whole_number(text, least):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError("not a whole number: %r" % text)
    if value < least:
        raise argparse.ArgumentTypeError("must be at least %d, got %d" % (least, value))
    return value


def row_count(text):
    return whole_number(text, 0)


def per_source_count(text):
    return whole_number(text, 1)


def seed_number(text):
    return whole_number(text, -sys.maxsize)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description="Writes a generated coverage export in code page 932, as the coverage tool "
                    "writes it. The same options give the same bytes.",
        epilog="The older form 'generate_export.py ROWS OUTPUT [SEED [FUNCTIONS_PER_SOURCE]]' "
               "is still accepted.")
    parser.add_argument("--rows", type=row_count, help="number of function rows (required)")
    parser.add_argument("--output", help="file to write (required); replaced if it exists")
    parser.add_argument("--seed", type=seed_number,
                        help="seed of the random choices (default %d)" % DEFAULT_SEED)
    parser.add_argument("--functions-per-source", type=per_source_count, metavar="N",
                        help="functions of each source file (default %d; 1 makes every row a "
                             "summary row of its own)" % FUNCTIONS_PER_SOURCE)
    parser.add_argument("positional", nargs="*", help=argparse.SUPPRESS)
    args = parser.parse_args(argv)

    if len(args.positional) > len(POSITIONAL_FIELDS):
        parser.error("at most %d positional arguments (ROWS OUTPUT SEED FUNCTIONS_PER_SOURCE), "
                     "got %d" % (len(POSITIONAL_FIELDS), len(args.positional)))
    kinds = {"rows": row_count, "output": str, "seed": seed_number,
             "functions_per_source": per_source_count}
    for field, text in zip(POSITIONAL_FIELDS, args.positional):
        if getattr(args, field) is not None:
            parser.error("%s given both by name and by position" % field.replace("_", "-"))
        try:
            setattr(args, field, kinds[field](text))
        except argparse.ArgumentTypeError as error:
            parser.error("%s: %s" % (field.upper(), error))
    if args.rows is None or args.output is None:
        parser.error("--rows and --output are required")
    if args.seed is None:
        args.seed = DEFAULT_SEED
    if args.functions_per_source is None:
        args.functions_per_source = FUNCTIONS_PER_SOURCE
    return args


def main(argv):
    args = parse_arguments(argv)
    rng = random.Random(args.seed)
    with open(args.output, "wb") as out:
        out.write((",".join('"%s"' % h for h in HEADER) + "\r\n").encode("cp932"))
        batch = []
        for row in rows(args.rows, rng, args.functions_per_source):
            batch.append(",".join(row))
            if len(batch) == 10000:
                out.write(("\r\n".join(batch) + "\r\n").encode("cp932"))
                batch = []
        if batch:
            out.write(("\r\n".join(batch) + "\r\n").encode("cp932"))


if __name__ == "__main__":
    main(sys.argv[1:])
