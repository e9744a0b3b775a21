"""Writes the benchmark's word lists and scripted inputs into a folder.

big/      list 1 of 1,000,000 short lines (at most 32 bytes), lists 2 to 8 of 60
learner/  list 1 of 1,000,000 lines of a learner's kind: English words and
          phrases, Japanese words and glosses, short example sentences;
          1 to 79 bytes of word, most lines between 30 and 60 bytes
long/     list 1 of 1,000,000 lines of 75 to 98 bytes
odd/      list 1 like learner/, with a line in every fifty not of the usual
          form: LF alone, a CR inside, an empty field, a line cut at the limit
medium/   list 1 of 10,000 lines
small/    list 1 of 60 lines
test/     where the test runs, on a fresh copy of big/'s list 1 each time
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


# A learner's own list: an English word or phrase, often with its meaning
# in Japanese beside it, Japanese words to be answered in English, and now
# and then an example sentence.
ENGLISH_WORDS = [
    "apple", "necessary", "environment", "experience", "vegetable", "wonderful", "semester",
    "responsibility", "opportunity", "temperature", "neighbour", "comfortable", "dictionary",
]
ENGLISH_PHRASES = [
    "take part in", "look forward to", "be interested in", "get along with", "put up with",
    "make up one's mind", "as a matter of fact", "on the other hand", "in spite of",
    "come up with", "run out of", "be proud of", "take care of", "give up", "carry out",
]
JAPANESE = [
    "約束", "経験", "必要な", "図書館", "朝ごはん", "気持ち", "環境", "責任", "機会", "温度",
    "～に参加する", "～を楽しみに待つ", "～に興味がある", "～と仲良くやる", "～を我慢する",
    "決心する", "実を言うと", "一方では", "～にもかかわらず", "～を思いつく", "～を使い果たす",
]
SENTENCES = [
    "I am looking forward to seeing you again next summer.",
    "She took part in the speech contest last year.",
    "We ran out of milk and I went to the shop.",
    "彼は毎朝図書館で英語を勉強している。",
    "He came up with a good idea at the meeting.",
    "環境問題について考えることは大切だ。",
]


def learner_word(rnd):
    kind = rnd.random()
    if kind < 0.1:
        return rnd.choice(ENGLISH_WORDS)
    if kind < 0.2:
        return rnd.choice(JAPANESE)
    if kind < 0.8:
        english = rnd.choice(ENGLISH_PHRASES)
        return english + rnd.choice([" ", "  ", " / ", "（"]) + rnd.choice(JAPANESE) + ("）" if rnd.random() < 0.2 else "")
    return rnd.choice(SENTENCES)


def learner_line(i, rnd):
    word = learner_word(rnd).encode("cp932")[:79].decode("cp932", "ignore").encode("cp932")
    status = b"OK" if rnd.random() < 0.5 else b"NO"
    return b"%d,%s,%s\r\n" % (i % 999 + 1, word, status)


def long_line(i, rnd):
    number = b"%d" % (i % 999 + 1)
    size = rnd.randint(75, 98) - len(number) - 5  # the line before its CR LF
    words = []
    while sum(len(w) + 1 for w in words) < size:
        words.append(rnd.choice(ENGLISH_PHRASES + ENGLISH_WORDS))
    word = " ".join(words).encode("cp932")[:size].ljust(size, b".")  # past 79 bytes the drill cuts it
    return b"%s,%s,%s\r\n" % (number, word, b"OK" if rnd.random() < 0.5 else b"NO")


def odd_line(i, rnd):
    line = learner_line(i, rnd)
    if i % 50 != 49:
        return line
    kind = (i // 50) % 4
    if kind == 0:
        return line.replace(b"\r\n", b"\n")  # LF alone
    if kind == 1:
        return line[:2] + b"\r" + line[2:]  # a CR inside
    if kind == 2:
        return b"%d,,NO\r\n" % (i % 999 + 1)  # an empty field
    return b"%d,%s,NO\r\n" % (i % 999 + 1, b"z" * 110)  # cut at the limit


def write_lines(path, make, rnd):
    with open(path, "wb") as f:
        f.write(b"".join(make(i, rnd) for i in range(1_000_000)))


def main(folder):
    rnd = random.Random(932)
    for name, lines in (("big", 1_000_000), ("medium", 10_000), ("small", 60)):
        os.makedirs(os.path.join(folder, name))
        write_list(os.path.join(folder, name, "zelta_list1.txt"), lines, rnd)
    for n in range(2, 9):
        write_list(os.path.join(folder, "big", f"zelta_list{n}.txt"), 60, rnd)
    for name, make in (("learner", learner_line), ("long", long_line), ("odd", odd_line)):
        os.makedirs(os.path.join(folder, name))
        write_lines(os.path.join(folder, name, "zelta_list1.txt"), make, rnd)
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
