"""Saving a generated .xlsx template so that the same script and openpyxl
version always give the same bytes: fixed document dates, and zip entries
with fixed time stamps and file modes."""

import datetime
import io
import zipfile

FIXED_DATE = datetime.datetime(2024, 1, 1, 0, 0, 0)


def reproducible(data):
    """The same archive with fixed time stamps and file modes."""
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as src, \
            zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            fixed = zipfile.ZipInfo(info.filename, date_time=(1980, 1, 1, 0, 0, 0))
            fixed.compress_type = zipfile.ZIP_DEFLATED
            fixed.external_attr = 0o644 << 16
            dst.writestr(fixed, src.read(info.filename))
    return out.getvalue()


def save_reproducible(workbook, output):
    """Writes `workbook` to the path `output` with fixed dates and zip entries."""
    workbook.properties.created = FIXED_DATE
    workbook.properties.modified = FIXED_DATE
    buffer = io.BytesIO()
    workbook.save(buffer)
    with open(output, "wb") as f:
        f.write(reproducible(buffer.getvalue()))
