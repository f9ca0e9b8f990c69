#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/TARGET from the byte vectors of the unit tests.

Run from the repository root after changing a seed: python3 fuzz/make_corpus.py
The scenario seed is the demo line as zetsim prints it (zetsim --print-demo), passed as an argument:
python3 fuzz/make_corpus.py build/dev/bin/zetsim
"""
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def osd_firmware(n):
    """An OSD firmware image of n bytes: its length at 10, a version at 12, bytes summing to 0."""
    image = bytearray((i * 7 + 3) % 256 for i in range(n))
    image[10:12] = bytes([n & 0xFF, n >> 8])
    image[12:24] = b"OSDZET 1.06\0"
    image[-1] = 0
    image[-1] = (256 - sum(image) % 256) % 256
    return bytes(image)


def hex_record(address, rtype, data):
    """One Intel HEX record line with its checksum, upper-case digits."""
    body = bytes([len(data), address >> 8, address & 0xFF, rtype]) + bytes(data)
    return b":" + (body + bytes([(-sum(body)) & 0xFF])).hex().upper().encode()


HEX_END = b":00000001FF"


def modbus_frame(body):
    """A Modbus RTU frame: the body and its CRC-16/MODBUS, low byte first."""
    crc = 0xFFFF
    for b in body:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return bytes(body) + bytes([crc & 0xFF, crc >> 8])


def answer_frame(address, status, data=b""):
    """An answer as a terminal puts it on the wire: later 0xAA bytes doubled."""
    s = status & 0x3F
    if data:
        s |= 0x40
    frame = [0xAA, address, 255 - address, s, 255 - s]
    if data:
        crc = crc16(data)
        frame += [len(data), 255 - len(data), *data, crc & 0xFF, crc >> 8]
    out = []
    for i, b in enumerate(frame):
        out.append(b)
        if i > 0 and b == 0xAA:
            out.append(0xAA)
    return bytes(out)


def fixed_record():
    b = [0] * 64
    b[30] = 30
    b[31], b[32] = ord("O"), ord("K")
    b[51] = 0x10
    b[63] = sum(b[:55]) & 0x7F
    return bytes([38, 0] + b)


def flexible_record():
    twenty = b"ABCDEFGHIJKLMNOPQRST"
    size = 10 + 4 + 3 + 20
    return bytes([39, 0x10, 0b110010, size - 2, 5, 6, 0x3C, 0, 0, 0, 0x2A, 0, 0, 0]) + b"AB\0" + twenty


# A record file: terminals 7 and 70 (7 must never read 70's fields), an input of 255, a terminal that
# did not answer, a counter that is not a number.
DIF_HEADER = b"COM:3#                  \t7#\t70#\t\r\n"
DIF_LINE_1 = b"16/12/2026/  10:00:00:000:\t3#7\t10A7\t0B7\t0C7\t0D7\t5E7\t31#70\t1A70\t2B70\t3C70\t4D70\t5E70\t\r\n"
DIF_LINE_2 = b"16/12/2026/  10:00:01:500:\t255#7\t11A7\t0B7\t0C7\t0D7\t6E7\t-1#70\t\r\n"
DIF_LINE_3 = b"16/12/2026/  10:00:04:000:\t0#7\tx?A7\t0B7\t0C7\t0D7\t6E7\t0#70\t1A70\t2B70\t3C70\t4D70\t5E70\t\r\n"
DIF_CLOSING = b"Cevrim:100#2500ms\r\n"
# The title and header lines of a recording's state file: port 3, terminals 7 and 9.
STATE_TITLE = b"ZETTools recording state\r\n"
STATE_HEADER = b"COM:3#" + b" " * 18 + b"\t7#\t9#\t\r\n"


def osd_frame(command, data=b""):
    """An OSD frame: CC, length from the command on, command, data, FF minus their sum."""
    body = bytes([command]) + bytes(data)
    return bytes([0xCC, len(body)]) + body + bytes([0xFF - sum(body) % 256])


# Data parts from the decoder tests: fields that fit, and fields that do not.
DATA_PARTS = {
    "fixed_fields": bytes([5, 1, 0, 0, 0, 9, 0xFF, 0xFF, 0xFF, 0xFF, 16, 1, 2, 3, 4, 5, 6, 7, 8,
                           19, 0x34, 0x12, 0x56, 33, 0x10, 0, 0, 0, 40, 2, 1, 80,
                           83, 4, 0, 1, 0, 0, 87, 0x33, 101, 0x78, 0x56, 0x34, 0x12, 112, 1, 0, 0, 0x80]),
    "clock": bytes([63, 0x30, 0x15, 0x09, 0x31, 0x12, 0x24]),
    "inputs": bytes([10, 0x1F]),
    "identity": bytes([32]) + b"KEYZET  5.0".ljust(20) + b"BIOS    5.41".ljust(20),
    "screen": bytes([73, 26]) + b"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "serial_text": bytes([14, 3]) + b"Ab\0",
    "keypad_entry": bytes([12, 0]) + b"1234\0",
    "flash_cut": bytes([35, 10, 1, 2]),
    "fixed_fifo": fixed_record(),
    "flexible_fifo": flexible_record(),
    "flexible_cut": bytes([39, 0, 0x0F, 20, 1, 2, 0, 0, 0, 0, 1, 2]),
    "poll": bytes([5, 1, 0, 0, 0, 6, 80, 0, 0, 0, 10, 0]),
    "stuffed": bytes([5, 0xAA, 0xAA, 0xAA, 0xAA]),
}

# Whole answers as the line carries them, from the exchange tests of both stacks.
LINE_BYTES = {
    "empty_answer": answer_frame(5, 0),
    "status_31": answer_frame(5, 0x31),
    "inputs": answer_frame(5, 0, bytes([10, 0x1F])),
    "counters": answer_frame(5, 0, bytes([5, 1, 0, 0, 0, 10, 0x1F])),
    "stray_then_frame": bytes([0x00, 0x55]) + answer_frame(5, 0, bytes([10, 0x1F])),
    "wrong_length_then_frame": bytes([0xAA, 5, 0xFA, 0x80, 0x7F, 70, 0xB9]) + answer_frame(5, 0, bytes([10, 0x1F])),
    "wrong_address": answer_frame(6, 0) + answer_frame(5, 0),
    "longest": answer_frame(5, 0, bytes([73, 253]) + bytes(ord("A") + i % 26 for i in range(253))),
    "identity": answer_frame(5, 0, DATA_PARTS["identity"]),
    "fifo": answer_frame(5, 0, DATA_PARTS["fixed_fifo"]),
}

TEXTS = {
    "settings": {
        "six_lines": b"ZETTools\r\n/home/tech/bios.bin\r\n\r\nqc.txt\r\nrecords.csv\r\n\r\n",
        "turkish": b"ZETTools\r\nBIOS \xfd\xf0\xfe.bin\r\n\r\n\r\n\r\n\r\n",
        "short": b"ZETTools\r\nonly two\r\n",
    },
    "config": {
        "full": b"# start-up choices\nlang = en\nCOM1 = /dev/ttyUSB0\nCOM2=/dev/pts/3\nexchange-head-start-ms = 10\n",
        "bad_lines": b"lang = fr\nCOM10 = /dev/x\nexchange-head-start-ms = 99\nnonsense\n",
    },
    "portmap": {
        "two": b"1=/dev/ttyUSB0,COM2=/dev/pts/3",
        "bad": b"COM0=/dev/x,=,3=",
    },
    "qc_error_codes": {
        "cp1254.txt": b"Malzeme yok\r\nMakine ar\xfdzas\xfd\r\nOperat\xf6r yok\r\n",
        "utf8.txt": "\ufeffMalzeme yok\nMakine arızası\nBu satır yirmi karakterden uzun\n\n".encode("utf-8"),
        "endings.txt": b"a\rb\r\n\nc",
    },
    # fuzz_osd_unit: a count of cuts, the piece lengths, then the bytes on the serial port.
    "osd_unit": {
        "clear": bytes([0]) + osd_frame(0xB1),
        "text_item": bytes([0]) + osd_frame(0x8C, bytes([1, 2, 3, 7]) + b"AB"),
        "version_request": bytes([0]) + osd_frame(0xC1),
        "split_after_noise": bytes([2, 4, 3, 0x55]) + osd_frame(0x8C, bytes([0, 7, 30, 1]) + b"XYZ") + osd_frame(0x83),
        "bad_then_good": bytes([0, 0xCC, 0x02, 0xCC, 0x01, 0xB1]) + osd_frame(0xE1, b"RST"),
        "definition": bytes([1, 9]) + osd_frame(0x71, bytes([0, 0, 0]) + b"123456789")
                      + osd_frame(0x71, bytes([0, 0xF0, 0xFF, 9, 0, 0x3D, 0xBB])),
        "firmware_restart": bytes([0]) + osd_frame(0x99, bytes([0, 0, 0]) + osd_firmware(24)
                                                   + crc16(osd_firmware(24)).to_bytes(2, "little") + bytes(1))
                            + osd_frame(0xE1, b"RST") + osd_frame(0xC1),
    },
    # fuzz_osd_firmware: OSD firmware files, good and bad.
    "osd_firmware": {
        "good.eeprom": osd_firmware(96),
        "longer_file.eeprom": osd_firmware(40) + bytes(20),
        "sum_one.eeprom": osd_firmware(64)[:-1] + bytes([(osd_firmware(64)[-1] + 1) % 256]),
        "short.eeprom": osd_firmware(64)[:50],
        "tiny_length.eeprom": bytes(10) + bytes([5, 0]),
    },
    # fuzz_telnet_comport: a piece size, then what a serial device server sends (or a port name).
    "telnet_comport": {
        "server_greeting": bytes([15, 255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3, 255, 253, 44]),
        "rate_reply_and_data": bytes([2, 255, 250, 44, 101, 0, 1, 194, 0, 255, 240, 0x06, 255, 255, 0x41]),
        "escaped_value": bytes([0, 255, 250, 44, 101, 0, 0, 255, 255, 0, 255, 240]),
        "unknown_option": bytes([4, 255, 253, 24, 255, 251, 1, 0x30]),
        "cut_subnegotiation": bytes([1, 0x30, 255, 250, 44, 1, 0, 255]),
        "rfc2217_name": bytes([0]) + b"rfc2217://[::1]:4001",
        "tcp_name": bytes([0]) + b"tcp://192.168.1.50:4001",
    },
    # fuzz_hash_bytes: what a technician types to send bytes.
    "hash_bytes": {
        "abc": b"#65#66#67",
        "edges": b"#0#255#007",
        "lone_hash": b"#",
        "too_large": b"#256",
        "many": b"".join(b"#%d" % i for i in range(101)),
    },
    # fuzz_modbus_answer: the meter model, then what came from the meter.
    "modbus_answer": {
        "u16": bytes([1]) + modbus_frame(bytes([0x01, 0x03, 0x02, 0xFF, 0xFE])),
        "float": bytes([5]) + modbus_frame(bytes([0x01, 0x03, 0x04, 0x41, 0x20, 0x00, 0x00])),
        "s64": bytes([3]) + modbus_frame(bytes([0x01, 0x03, 0x08, 0, 0, 0, 1, 0, 0, 0, 2])),
        "exception": bytes([3]) + modbus_frame(bytes([0x01, 0x83, 0x02])),
        "short": bytes([3, 0x01, 0x03, 0x04, 0xFF, 0xFE]),
        "request": bytes([0]) + modbus_frame(bytes([0x01, 0x04, 0x00, 0x1E, 0x00, 0x02])),
        "expert_text": bytes([0]) + b"0104001E0002F",
    },
    # fuzz_intel_hex: DI condition files, good and bad.
    "intel_hex": {
        "two_blocks.hex": b"\n".join([hex_record(0xF200, 0, range(32)), hex_record(0xF240, 0, [7]), HEX_END]) + b"\n",
        "crlf_lower.hex": b"\r\n".join([hex_record(0xF200, 0, range(16)).lower(), HEX_END]) + b"\r\n",
        "bad_checksum.hex": hex_record(0xF200, 0, range(16))[:-1] + b"0\n" + HEX_END,
        "past_ffff.hex": hex_record(0xFFF8, 0, range(16)) + b"\n" + HEX_END,
        "extended.hex": hex_record(0, 4, [0, 0]) + b"\n" + HEX_END,
        "no_end.hex": hex_record(0x1000, 0, range(16)) + b"\n",
    },
    # fuzz_dif_reader: record files of the fast counter recording, whole and damaged.
    "dif_reader": {
        "two_terminals.dif": DIF_HEADER + DIF_LINE_1 + DIF_LINE_2 + DIF_LINE_3 + DIF_CLOSING,
        "short_header.dif": b"COM:3#\t7#\r\n" + DIF_LINE_1 + DIF_CLOSING,
        "broken_stamp.dif": DIF_HEADER + DIF_LINE_1
                            + b"xx/12/2026/  10:00:01:500:\t1#7\t1A7\t0B7\t0C7\t0D7\t0E7\t\r\n" + DIF_CLOSING,
        "no_closing_lf_only.dif": (DIF_HEADER + DIF_LINE_1 + DIF_LINE_2).replace(b"\r\n", b"\n"),
        "bad_closing.dif": DIF_HEADER + DIF_LINE_1 + b"Cevrim:1x#25ms\r\n",
    },
    # fuzz_recording_state: the state file a recording keeps beside its record file, whole and damaged.
    "recording_state": {
        "two_terminals.restore": STATE_TITLE + STATE_HEADER
                                 + b"7 p1=55 parameters=1234,12,-,7 counters=101,200,300,400,500 nvram=0102030405060708\r\n"
                                 + b"9 counters=-5,0,-,2,3\r\n",
        "nothing_left.restore": STATE_TITLE + STATE_HEADER,
        "cut_short.restore": STATE_TITLE + STATE_HEADER + b"7 p1=55 parame",
        "unknown_field.restore": STATE_TITLE + STATE_HEADER + b"7 p9=1\r\n",
    },
}


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    for name, data in DATA_PARTS.items():
        write("answer_tags", name, data)
        write("channel_tags", name, data)
    for name, data in LINE_BYTES.items():
        # fuzz_transact: flags (framed reading; whole, then byte by byte), address 5, line bytes.
        write("transact", name + "_framed", bytes([0x01, 5]) + data)
        write("transact", name + "_bytewise", bytes([0x03, 5]) + data)
        write("transact", name + "_fixed_wait", bytes([0x08, 5]) + data)
        # fuzz_channel_packets: pieces, address 5, line bytes.
        write("channel_packets", name, bytes([0x00, 5]) + data)
        write("channel_packets", name + "_bytewise", bytes([0x01, 5]) + data)
    write("transact", "address_aa", bytes([0x03, 0xAA]) + answer_frame(0xAA, 0, DATA_PARTS["stuffed"]))
    write("channel_packets", "address_aa", bytes([0x01, 0xAA]) + answer_frame(0xAA, 0, DATA_PARTS["stuffed"]))
    for target, files in TEXTS.items():
        for name, data in files.items():
            write(target, name, data)
    if len(sys.argv) > 1:
        demo = subprocess.run([sys.argv[1], "--print-demo"], check=True, capture_output=True).stdout
        write("scenario", "demo.json", demo)


if __name__ == "__main__":
    main()
