"""Writes the benchmark's word lists and scripted inputs into a folder.

big/     list 1 of 1,000,000 lines, lists 2 to 8 of 60
medium/  list 1 of 10,000 lines
small/   list 1 of 60 lines
test/    where the test runs, on a fresh copy of big/'s list 1 each time
"""
import os
import random
import sys

# Words of the kind the lists hold: English, Japanese in code page 932, both.
WORDS = [
    "apple", "necessary", "take part in", "environment", "look forward to", "experience",
    "be interested in", "vegetable", "約束", "経験", "必要な", "図書館", "朝ごはん",
    "promise 約束", "library 図書館", "wonderful", "semester", "気持ち",
]


def write_list(path, lines, rnd):
    with open(path, "wb") as f:
        for i in range(lines):
            number = i % 999 + 1  # three digits at most, as the format has it
            status = "OK" if rnd.random() < 0.5 else "NO"
            f.write(f"{number},{rnd.choice(WORDS)},{status}\r\n".encode("cp932"))


def main(folder):
    rnd = random.Random(932)
    for name, lines in (("big", 1_000_000), ("medium", 10_000), ("small", 60)):
        os.makedirs(os.path.join(folder, name))
        write_list(os.path.join(folder, name, "zelta_list1.txt"), lines, rnd)
    for n in range(2, 9):
        write_list(os.path.join(folder, "big", f"zelta_list{n}.txt"), 60, rnd)
    os.makedirs(os.path.join(folder, "test"))

    def script(name, text):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)

    script("L.in", "L 1\ne x\n")
    script("P.in", "P 1\ne x\n")
    script("U.in", "U 1\ne x\n")
    script("exit.in", "e x\n")
    script("T.in", "T 1\n" + "".join(rnd.choice("yn") + "\n" for _ in range(100_000)) + "e\ne x\n")
    script("token.in", "x" * 100_000_000 + "\ne x\n")


if __name__ == "__main__":
    main(sys.argv[1])
