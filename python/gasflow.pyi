"""Natural-gas flow through orifice plates by GOST 8.586 and GOST 8.563.

The calculation of the gasflow program, with the same numbers and texts as
gasflow-calc. Type stubs of the extension module.
"""

from typing import Iterator, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

__version__: str

ArrayLike = Union[float, int, Sequence[float], npt.ArrayLike]

ROW_NAMES: dict[str, int]
"""Readable names of the rows of the results table: {"Re": 35, ...}."""
FINDING_CODES: tuple[str, ...]
"""Finding codes by bit of calculate_many's findings mask (bit 0 first)."""
WARNING_MASK: int
"""The bits of the findings mask whose findings are warnings (not info)."""
STATUS_OK: int
STATUS_REFUSED: int
STATUS_ERROR: int

class Error(Exception):
    """Base of every error of the module; str(e) names what it is about."""

    message: str
    """The program's own text."""
    reason: Optional[str]
    """Its reason code ("file", "bad-file", "non-finite", ...), or None."""

class FileError(Error):
    """A parameter file or an archive that cannot be opened, read or written."""

class InputError(Error):
    """Inputs that no calculation can take, or a wrong argument."""

class CalculationError(Error):
    """A floating-point fault or an iteration that did not converge."""

class Params:
    """The inputs of one calculation: the parameter vector of a *.kvr file."""

    def __init__(self, **inputs: float) -> None: ...
    bore: float
    """d20, bore of the orifice plate at 20 °C [mm]"""
    edge_radius: float
    """rн, initial radius of the inlet edge [mm]"""
    check_interval: float
    """interval between checks of the plate [years]"""
    pipe_diameter: float
    """D20, inside diameter of the pipe at 20 °C [mm]"""
    roughness: float
    """Rш, equivalent roughness of the pipe [mm]"""
    density_std: float
    """ρс, density at standard conditions (20 °C, 0.101325 MPa) [kg/m³]"""
    nitrogen: float
    """xa, nitrogen content [mole %]"""
    carbon_dioxide: float
    """xy, carbon dioxide content [mole %]"""
    dp: float
    """Δp, differential pressure on the plate [unit: dp_unit]"""
    gauge_pressure: float
    """gauge pressure of the gas [unit: gauge_pressure_unit]"""
    baro_pressure: float
    """barometric pressure [unit: baro_pressure_unit]"""
    temperature: float
    """temperature of the gas [unit: temperature_unit]"""
    period: float
    """measurement period [unit: period_unit]"""
    tapping: Union[int, float]
    """pressure tappings: 0 corner, 1 flange, 2 D and D/2"""
    plate_steel: Union[int, float]
    """steel of the plate: row of the standard's steel table"""
    pipe_steel: Union[int, float]
    """steel of the pipe: row of the standard's steel table"""
    dp_unit: Union[int, float]
    """unit of dp: 0 kgf/cm², 1 kgf/m², 2 kPa"""
    gauge_pressure_unit: Union[int, float]
    """unit of gauge_pressure: 0 kgf/cm², 1 kgf/m², 2 kPa, 3 MPa"""
    baro_pressure_unit: Union[int, float]
    """unit of baro_pressure: 0 mm Hg, 1 kPa, 2 MPa, 3 kgf/cm², 4 kgf/m², 5 none"""
    period_unit: Union[int, float]
    """unit of period: 0 hours, 1 minutes, 2 seconds"""
    temperature_unit: Union[int, float]
    """unit of temperature: 0 °C, 1 K"""
    method: Union[int, float]
    """compressibility: 0 NX 19 mod., 1 GERG-91 mod."""
    standard: Union[int, float]
    """flow standard: 0 GOST 8.563.1,2-97, 1 GOST 8.586.1,2,5-2005"""
    vector: tuple[float, ...]
    """All 100 slots of the parameter vector."""
    @property
    def path(self) -> str:
        """The parameter file read or last saved ("" for none)."""
    def save(self, path: str) -> str:
        """Writes a parameter file the window opens; returns the path written."""
    def copy(self) -> "Params": ...

class Finding:
    """A limit of application of the standard that a result passes."""

    @property
    def code(self) -> str: ...
    @property
    def severity(self) -> str:
        """"warning" or "info"."""
    @property
    def quantity(self) -> str: ...
    @property
    def message(self) -> str: ...
    @property
    def value(self) -> Optional[float]: ...
    @property
    def limit(self) -> Optional[float]: ...

class Rows:
    """Rows 2 to 40 of the results table: rows[35] or rows["Re"]."""

    def __getitem__(self, key: Union[int, str]) -> str: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[int]: ...
    def items(self) -> list[tuple[int, str]]: ...
    def by_name(self) -> dict[str, str]: ...

class Result:
    """The outcome of calculate()."""

    @property
    def status(self) -> str:
        """"ok" or "refused"."""
    @property
    def reason(self) -> Optional[str]: ...
    @property
    def message(self) -> Optional[str]: ...
    @property
    def rows(self) -> Rows: ...
    @property
    def volume_text(self) -> str: ...
    @property
    def volume(self) -> Optional[float]:
        """V at standard conditions for the period [m³]; None unless ok."""
    @property
    def flow_rate(self) -> Optional[float]:
        """qc at standard conditions [m³/s]; None unless ok."""
    @property
    def findings(self) -> list[Finding]: ...

def read_params(path: str) -> Params:
    """Reads a parameter file (*.kvr) as the window's Open command does."""

def calculate(params: Params, decimal_separator: str = ",") -> Result:
    """Calculates params as the window's button "РАСЧЁТ РАСХОДА" does."""

def calculate_many(
    params: Params,
    dp: ArrayLike,
    p: ArrayLike,
    t: ArrayLike,
    period: ArrayLike,
    *,
    baro: Optional[ArrayLike] = None,
    rho: Optional[ArrayLike] = None,
    n2: Optional[ArrayLike] = None,
    co2: Optional[ArrayLike] = None,
    threads: Optional[int] = None,
) -> dict[str, np.ndarray]:
    """Calculates params for every element of the broadcast arrays.

    Returns {"volume": float64 [m³], "flow_rate": float64 [m³/s],
    "status": int8, "findings": uint16 bitmask over FINDING_CODES,
    "decimals": int8, the decimals each volume text shows}.
    """

def sum_volumes(volume: ArrayLike, decimals: ArrayLike) -> float:
    """The total of the volumes that are not NaN [m³] as gasflow-calc archive
    prints it: summed in extended precision, rounded to the most decimals shown."""

def read_archive(path: str, params: Params) -> dict[str, Union[np.ndarray, list[str]]]:
    """Reads a measurement archive as gasflow-calc archive reads it."""
