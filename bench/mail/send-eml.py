#!/usr/bin/python3
"""Sends messages the SMTP peer stored (mail-1.eml to mail-N.eml, envelopes from mail-N.json) to
that peer again with smtplib over one STARTTLS session; prints the seconds it took."""
import argparse, json, os, smtplib, ssl, sys, time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--count", type=int, required=True)
    args = parser.parse_args()
    messages = []
    for n in range(1, args.count + 1):
        base = os.path.join(args.dir, "mail-%d" % n)
        with open(base + ".json", encoding="utf-8") as f:
            summary = json.load(f)
        with open(base + ".eml", "rb") as f:
            messages.append((summary["mail_from"], summary["rcpt_tos"], f.read()))
    context = ssl.create_default_context(cafile=os.path.join(args.dir, "ca.pem"))
    start = time.perf_counter()
    with smtplib.SMTP("127.0.0.1", args.port, timeout=30) as client:
        client.starttls(context=context)
        for sender, recipients, raw in messages:
            client.sendmail(sender, recipients, raw)
    print("%.3f" % (time.perf_counter() - start))


if __name__ == "__main__":
    sys.exit(main())
