"""The failures of the test that imports this module: each is printed as
it is found, and the test fails when there are any."""

failures = []


def fail(message):
    print("FAIL: " + message)
    failures.append(message)


def check(condition, what):
    """Fails with what unless condition holds; condition."""
    if not condition:
        fail(what)
    return condition
