"""The product's names and texts (window titles, the box's caption and texts, debug lines), read from the
product's own headers as the compiler reads them, so the tests, scripts/run and the benchmark name them
as the code does and never hold copies of their own."""
import os
import re

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "../.."))
# The headers that give the product's names and texts, which the code and the resource script share.
PRODUCT_HEADERS = ("desktop/setup/setup.h", "desktop/install/handoff.h", "desktop/install/extract.h",
                   "desktop/common/lcreg/lcreg.h")
_TOKEN = re.compile(r'\s*("(?:[^"\\\n]|\\.)*"|\w+|[(),])')
_ESCAPE = re.compile(r'\\(x[0-9A-Fa-f]+|[0-7]{1,3}|.)')
_COMMENT = re.compile(r'("(?:[^"\\\n]|\\.)*")|/\*.*?\*/|//.*')


def _tokens(expression):
    """The expression's string literals, names and parentheses; None when it holds anything else."""
    tokens, at = [], 0
    while expression[at:].strip():
        match = _TOKEN.match(expression, at)
        if not match:
            return None
        tokens.append(match.group(1))
        at = match.end()
    return tokens


def _unescape(literal):
    """A C string literal's text."""
    named = {"n": "\n", "t": "\t", "r": "\r"}

    def one(match):
        escape = match.group(1)
        if escape[0] == "x":
            return chr(int(escape[1:], 16))
        if escape[0] in "01234567":
            return chr(int(escape, 8))
        return named.get(escape, escape)
    return _ESCAPE.sub(one, literal[1:-1])


def _text(tokens, texts, functions):
    """What the tokens make, string literals and names of texts side by side as the compiler joins them,
    a name of one parameter applied to what its parentheses make; None when they make no text."""
    made, at = "", 0
    while at < len(tokens):
        token = tokens[at]
        if token.startswith('"'):
            made += _unescape(token)
        elif token in texts:
            made += texts[token]
        elif token in functions and tokens[at + 1:at + 2] == ["("] and ")" in tokens[at:]:
            close = tokens.index(")", at)
            argument = _text(tokens[at + 2:close], texts, functions)
            parameter, body = functions[token]
            applied = None if argument is None else _text(body, dict(texts, **{parameter: argument}), functions)
            if applied is None:
                return None
            made, at = made + applied, close
        else:
            return None
        at += 1
    return made if tokens else None


def read_product_texts(headers=PRODUCT_HEADERS):
    """The texts that the headers define by name (`#define NAME "text"`, with names defined before it, and
    `#define NAME(verb) ...` of one parameter), as the compiler reads them; other defines are left out."""
    texts, functions = {}, {}
    for header in headers:
        with open(os.path.join(SOURCE, header)) as f:
            for line in f:
                line = _COMMENT.sub(lambda m: m.group(1) or " ", line)
                match = re.match(r"\s*#\s*define\s+(\w+)(?:\((\w+)\))?(.*)", line)
                tokens = match and _tokens(match.group(3))
                if tokens and match.group(2):
                    functions[match.group(1)] = (match.group(2), tokens)
                elif tokens and _text(tokens, texts, functions) is not None:
                    texts[match.group(1)] = _text(tokens, texts, functions)
    return texts, functions


PRODUCT_TEXTS = read_product_texts()


def product_text(expression):
    """What an expression of the product headers' names makes, as the code writes it: "CARDWICK_BOX_CAPTION",
    "FAILURE_TEXT(FAILURE_WRITE)"."""
    text = _text(_tokens(expression) or [], *PRODUCT_TEXTS)
    if text is None:
        raise KeyError("the product's headers (%s) make no text of %s" % (", ".join(PRODUCT_HEADERS), expression))
    return text


MAIN_TITLE = product_text("CARDWICK_MAIN_TITLE")
LICENCE_TITLE = product_text("CARDWICK_PRODUCT")  # the licence dialog's caption in the resource script
