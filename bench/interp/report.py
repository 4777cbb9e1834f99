# Building a 60,000-line report: integers padded with zeros, doubles written
# as text ("%g"), the line appended to the report.
def main():
    r = ""
    total = 0.0
    for i in range(60000):
        price = (i % 997) * 0.25 + 1.5
        qty = i % 13 + 1
        amount = price * qty
        total = total + amount
        id = "" + str(i)
        while len(id) < 6:
            id = "0" + id
        r += "line " + id + ": " + str(qty) + " x " + "%g" % price + " = " + "%g" % amount + " (" + "%g" % total + ")|"
    assert len(r) == 2653208

main()
