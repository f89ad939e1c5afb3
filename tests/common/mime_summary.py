#!/usr/bin/env python3
"""Reads a mail message from stdin and prints what Python's email package makes of it (JSON);
a multipart part lists its own parts. With a folder as its argument it also writes each
attachment there under its file name."""
import email
import email.policy
import email.utils
import hashlib
import json
import os
import sys

raw = sys.stdin.buffer.read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
out = {
    "defects": [type(d).__name__ for d in msg.defects],
    "from": str(msg["From"] or ""),
    "to": [a for _, a in email.utils.getaddresses([str(v) for v in msg.get_all("To", [])])],
    "cc": msg.get_all("Cc", []),
    "bcc": msg.get_all("Bcc", []),
    "subject": str(msg["Subject"] or ""),
    "date_ok": msg["Date"] is not None and msg["Date"].datetime is not None,
    "message_id": str(msg["Message-ID"] or ""),
    "mime_version": str(msg["MIME-Version"] or ""),
    "content_type": msg.get_content_type(),
    "parts": [],
}


def summary(part):
    if part.is_multipart():
        return {
            "content_type": part.get_content_type(),
            "params": dict(part.get_params() or []),
            "parts": [summary(p) for p in part.iter_parts()],
            "defects": [type(d).__name__ for d in part.defects],
        }
    payload = part.get_payload(decode=True) or b""
    entry = {
        "content_type": part.get_content_type(),
        "charset": part.get_content_charset(),
        "encoding": str(part["Content-Transfer-Encoding"] or ""),
        "disposition": part.get_content_disposition(),
        "filename": part.get_filename(),
        "content_id": str(part["Content-ID"] or ""),
        "sha256": hashlib.sha256(payload).hexdigest(),
        "defects": [type(d).__name__ for d in part.defects],
    }
    if len(sys.argv) > 1 and entry["filename"]:
        with open(os.path.join(sys.argv[1], os.path.basename(entry["filename"])), "wb") as f:
            f.write(payload)
    if part.get_content_maintype() == "text":
        entry["text"] = part.get_content()
    return entry


for part in msg.iter_parts() if msg.is_multipart() else []:
    out["parts"].append(summary(part))
print(json.dumps(out, ensure_ascii=False))
