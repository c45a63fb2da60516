#!/usr/bin/env python3
"""Writes small hostile photos (and a few honest ones built the same way)
into a folder: HEIF grids and overlays whose own size differs from their
declared one, a PNG full of compressed text, a JPEG with many metadata
segments. Each is made here, byte by byte, so that no large file needs to
be kept in the repository.

    make_hostile_photos.py OUT_DIR [NAME...]

HEIF files take their one coded tile from heif-enc, which must be on the
PATH. Without names, every file is written.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def box(kind, body):
    return struct.pack('>I4s', 8 + len(body), kind) + body


def full_box(kind, version, flags, body):
    return box(kind, struct.pack('>I', version << 24 | flags) + body)


def children(data):
    at = 0
    while at + 8 <= len(data):
        size, kind = struct.unpack('>I4s', data[at:at + 8])
        yield kind, data[at + 8:at + size]
        at += size


# ---- PNG ----------------------------------------------------------------

def png_chunk(kind, body):
    return (struct.pack('>I', len(body)) + kind + body +
            struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))


def png(width, height, extra=b''):
    """An RGB gradient; extra chunks go before the pixels."""
    rows = b''.join(b'\0' + b''.join(bytes((x * 255 // width, y * 255 // height, 128))
                                       for x in range(width))
                    for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' +
            png_chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            extra + png_chunk(b'IDAT', zlib.compress(rows)) + png_chunk(b'IEND', b''))


def png_text_bomb():
    # 30 compressed text chunks, each 60 MB once inflated, in under 2 MB.
    text = zlib.compress(b' ' * (60 << 20), 9)
    chunks = b''.join(png_chunk(b'zTXt', b'Comment%d\0\0' % i + text) for i in range(30))
    return png(64, 48, chunks)


# ---- JPEG ---------------------------------------------------------------

def jpeg_metadata_bomb(base):
    """base: a real JPEG. After SOI: an EXIF block, 60 MB of further APP1
    segments and a colour profile in 255 chunks of 64 KB."""
    assert base[:2] == b'\xff\xd8'
    segs = []
    payload = 65533 - 2
    segs.append(b'\xff\xe1' + struct.pack('>H', 2 + 6 + 8) + b'Exif\0\0' + b'MM\0\x2a\0\0\0\x08')
    filler = b'http://ns.example/xmp/\0' + b'x' * (payload - 23)
    for _ in range((60 << 20) // payload):
        segs.append(b'\xff\xe1' + struct.pack('>H', payload + 2) + filler)
    icc_payload = payload - 14
    for seq in range(1, 256):
        segs.append(b'\xff\xe2' + struct.pack('>H', payload + 2) + b'ICC_PROFILE\0' +
                    bytes((seq, 255)) + b'\x11' * icc_payload)
    return base[:2] + b''.join(segs) + base[2:]


# ---- HEIF ---------------------------------------------------------------

def heif_tile(workdir):
    """The hvcC property and the coded data of a 64x64 picture from heif-enc."""
    src = os.path.join(workdir, 'tile.png')
    out = os.path.join(workdir, 'tile.heic')
    with open(src, 'wb') as f:
        f.write(png(64, 64))
    subprocess.run(['heif-enc', '-q', '30', '-o', out, src], check=True,
                   stdout=subprocess.DEVNULL)
    data = open(out, 'rb').read()
    meta = dict(children(data))[b'meta'][4:]
    inner = dict(children(meta))
    ipco = dict(children(dict(children(inner[b'iprp']))[b'ipco']))
    hvcc = box(b'hvcC', ipco[b'hvcC'])
    iloc = inner[b'iloc']
    version = iloc[0]
    sizes = iloc[4]
    offset_size, length_size, base_size = sizes >> 4, sizes & 15, iloc[5] >> 4
    assert version in (0, 1) and struct.unpack('>H', iloc[6:8])[0] == 1
    at = 8 + 2 + (2 if version == 1 else 0) + 2

    def read(n):
        nonlocal at
        v = int.from_bytes(iloc[at:at + n], 'big') if n else 0
        at += n
        return v
    base = read(base_size)
    assert read(2) == 1
    offset = base + read(offset_size)
    length = read(length_size)
    return hvcc, data[offset:offset + length]


def heif_coded_larger(workdir, side):
    """A plain HEIF picture coded at side x side that declares 64x64."""
    src = os.path.join(workdir, 'flat.png')
    out = os.path.join(workdir, 'flat.heic')
    row = b'\0' + b'\x80' * (3 * side)
    with open(src, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' +
                png_chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 2, 0, 0, 0)) +
                png_chunk(b'IDAT', zlib.compress(row * side)) + png_chunk(b'IEND', b''))
    subprocess.run(['heif-enc', '-q', '10', '-o', out, src], check=True,
                   stdout=subprocess.DEVNULL)
    data = bytearray(open(out, 'rb').read())
    i = data.index(b'ispe') + 8
    assert struct.unpack('>II', data[i:i + 8]) == (side, side)
    data[i:i + 8] = struct.pack('>II', 64, 64)
    return bytes(data)


def heif(hvcc, coded, kind, canvas, declared, tiles, tile_size=(64, 64), extra_canvas=b''):
    """A HEIF file whose primary picture is a derived one of kind (b'grid'
    or b'iovl') over `tiles` copies of one coded tile. canvas: the size the
    derived picture's own data gives; declared: its size property (ispe)."""
    rows, columns = tiles
    n = rows * columns
    ids = list(range(2, 2 + n))
    if kind == b'grid':
        big = max(canvas) > 0xffff
        fmt = '>BBBBII' if big else '>BBBBHH'
        derived = struct.pack(fmt, 0, 1 if big else 0, rows - 1, columns - 1, *canvas)
    else:
        derived = (struct.pack('>BB', 0, 1) + b'\0' * 8 + struct.pack('>II', *canvas) +
                   b''.join(struct.pack('>ii', 0, 0) for _ in ids) + extra_canvas)
    hdlr = full_box(b'hdlr', 0, 0, b'\0' * 4 + b'pict' + b'\0' * 12 + b'\0')
    pitm = full_box(b'pitm', 0, 0, struct.pack('>H', 1))
    entries = [full_box(b'infe', 2, 0, struct.pack('>HH', 1, 0) + kind + b'\0')]
    entries += [full_box(b'infe', 2, 1, struct.pack('>HH', i, 0) + b'hvc1\0') for i in ids]
    iinf = full_box(b'iinf', 0, 0, struct.pack('>H', len(entries)) + b''.join(entries))
    iref = full_box(b'iref', 0, 0, box(b'dimg', struct.pack('>HH', 1, n) +
                                        b''.join(struct.pack('>H', i) for i in ids)))
    ipco = box(b'ipco', hvcc +
               full_box(b'ispe', 0, 0, struct.pack('>II', *tile_size)) +
               full_box(b'ispe', 0, 0, struct.pack('>II', *declared)))
    # Property 1: hvcC, 2: the tile's size, 3: the derived picture's size.
    ipma_entries = [struct.pack('>HBB', 1, 1, 3)]
    ipma_entries += [struct.pack('>HBBB', i, 2, 0x81, 2) for i in ids]
    ipma = full_box(b'ipma', 0, 0, struct.pack('>I', len(ipma_entries)) + b''.join(ipma_entries))
    iprp = box(b'iprp', ipco + ipma)
    idat = box(b'idat', derived)
    ftyp = box(b'ftyp', b'heic' + b'\0\0\0\0' + b'mif1heic')

    def meta_with(mdat_offset):
        # Version 1 locations: the derived picture in idat, every tile at
        # the one coded picture in mdat.
        locs = [struct.pack('>HHHH', 1, 1, 0, 1) + struct.pack('>II', 0, len(derived))]
        locs += [struct.pack('>HHHH', i, 0, 0, 1) + struct.pack('>II', mdat_offset, len(coded))
                 for i in ids]
        iloc = full_box(b'iloc', 1, 0, bytes((0x44, 0x00)) + struct.pack('>H', len(locs)) +
                        b''.join(locs))
        return full_box(b'meta', 0, 0, hdlr + pitm + iloc + iinf + iref + iprp + idat)

    head = ftyp + meta_with(0)
    mdat_offset = len(head) + 8
    head = ftyp + meta_with(mdat_offset)
    assert len(head) + 8 == mdat_offset
    return head + box(b'mdat', coded)


def main():
    out = sys.argv[1]
    wanted = set(sys.argv[2:])
    os.makedirs(out, exist_ok=True)
    makers = {}
    with tempfile.TemporaryDirectory() as work:
        tile = None

        def heif_maker(*args, **kw):
            def make():
                nonlocal tile
                if tile is None:
                    tile = heif_tile(work)
                return heif(*tile, *args, **kw)
            return make
        # A grid of 32000x32000 that declares 64x64, in a few hundred bytes.
        makers['heic-grid-32000.heic'] = heif_maker(b'grid', (32000, 32000), (64, 64), (1, 1))
        # The same grid honestly declared.
        makers['heic-grid-declared.heic'] = heif_maker(b'grid', (32000, 32000), (32000, 32000), (1, 1))
        # 6000x6000 in 8 x 8 tiles, declared as 64x64.
        makers['heic-grid-6000.heic'] = heif_maker(b'grid', (6000, 6000), (64, 64), (8, 8))
        # 65 x 65 small tiles behind a small picture.
        makers['heic-grid-tiles.heic'] = heif_maker(b'grid', (128, 128), (128, 128), (65, 65))
        # A grid that names more tiles than it refers to.
        makers['heic-grid-short.heic'] = heif_maker(b'grid', (128, 128), (128, 128), (1, 1))
        # An overlay canvas of 30000x30000 that declares 64x64.
        makers['heic-overlay-30000.heic'] = heif_maker(b'iovl', (30000, 30000), (64, 64), (1, 1))
        # An honest grid: 2 x 2 tiles of 64x64 make 128x128.
        makers['heic-grid-good.heic'] = heif_maker(b'grid', (128, 128), (128, 128), (2, 2))
        # A picture coded at 2400x2400 (what the decoder allocates) that
        # declares 64x64.
        makers['heic-coded-2400.heic'] = lambda: heif_coded_larger(work, 2400)
        makers['png-text-bomb.png'] = png_text_bomb
        if 'jpeg-metadata-bomb.jpg' in wanted or not wanted:
            base = os.path.join(work, 'base.jpg')
            with open(os.path.join(work, 'base.png'), 'wb') as f:
                f.write(png(160, 120))
            subprocess.run(['convert', os.path.join(work, 'base.png'), base], check=True)
            jpeg = open(base, 'rb').read()
            makers['jpeg-metadata-bomb.jpg'] = lambda: jpeg_metadata_bomb(jpeg)
        for name, make in makers.items():
            if wanted and name not in wanted:
                continue
            data = make()
            if name == 'heic-grid-short.heic':
                # Two tiles named in the grid, one referred to.
                i = data.index(b'idat') + 4
                data = data[:i + 2] + bytes((1,)) + data[i + 3:]
            with open(os.path.join(out, name), 'wb') as f:
                f.write(data)


if __name__ == '__main__':
    main()
