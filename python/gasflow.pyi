"""Natural-gas flow through orifice plates by GOST 8.586 and GOST 8.563.

The calculation of the gasflow program, with the same numbers and texts as
gasflow-calc. Type stubs of the extension module.
"""

import os
from typing import Any, Iterator, Mapping, Optional, Sequence, Union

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

class BudgetRow:
    """One quantity of the uncertainty budget."""

    @property
    def quantity(self) -> str:
        """"C", "epsilon", "d", "D", "Ksh", "Kp", "dp", "p", "T", "K" or "rho_c"."""
    @property
    def value(self) -> float:
        """The value the calculation used (d, D [mm]; Δp, p [kgf/cm²]; T [K]; ρс [kg/m³])."""
    @property
    def u(self) -> float:
        """u', relative standard uncertainty [%]."""
    @property
    def coefficient(self) -> float:
        """Signed sensitivity coefficient."""
    @property
    def contribution(self) -> float:
        """(coefficient·u')² [%²]."""
    @property
    def share(self) -> float:
        """contribution / u'qc² [%]."""

class MonteCarlo:
    """The Monte Carlo check of the budget (GUM Supplement 1)."""

    @property
    def trials(self) -> int: ...
    @property
    def seed(self) -> int: ...
    @property
    def mean(self) -> float:
        """Mean volume of the trials [m³]."""
    @property
    def u(self) -> float:
        """Relative standard deviation of the volume [%]."""
    @property
    def interval(self) -> tuple[float, float]:
        """95 % coverage interval relative to the nominal volume [%]."""
    @property
    def ratio(self) -> float:
        """u / the budget's u'qc."""

class Uncertainty:
    """The outcome of uncertainty()."""

    @property
    def status(self) -> str:
        """"ok", "unavailable" (GOST 8.563, β outside the table) or "refused"."""
    @property
    def message(self) -> Optional[str]: ...
    @property
    def coverage_factor(self) -> int: ...
    @property
    def budget(self) -> list[BudgetRow]: ...
    @property
    def u(self) -> Optional[float]:
        """u'qc [%]; None unless ok."""
    @property
    def U(self) -> Optional[float]:
        """U' = 2·u'qc [%]; None unless ok."""
    @property
    def U_volume(self) -> Optional[float]:
        """U of the volume [m³]; None unless ok."""
    @property
    def U_hourly(self) -> Optional[float]:
        """U of the hourly flow [m³/h]; None unless ok."""
    @property
    def monte_carlo(self) -> Optional[MonteCarlo]: ...
    @property
    def inputs_name(self) -> str: ...

def uncertainty(
    params: Params,
    inputs: Union[str, bytes, "os.PathLike[str]", Mapping[str, Any]],
    monte_carlo: Optional[int] = None,
    *,
    seed: int = 1,
    decimal_separator: str = ",",
    threads: Optional[int] = None,
) -> Uncertainty:
    """The uncertainty budget of the volume (GOST 8.586.5) and, with
    monte_carlo = N (≥ 100), its Monte Carlo check, as
    gasflow-calc --uncertainty U.json [--monte-carlo N --seed S]."""

class OperatingPoint:
    """The complete calculation run at a bore and a Δp."""

    d20: float
    """d20, bore at 20 °C [mm]"""
    dp: float
    """Δp [the answer's dp_unit]"""
    dp_kgf_cm2: float
    dp_ratio: float
    """Δp/p, p absolute"""
    qc: float
    """qc at standard conditions [m³/s]"""
    qc_hourly: float
    """qc · 3600 [m³/h]"""
    d: float
    D: float
    beta: float
    E: float
    C: float
    epsilon: float
    Re: float
    Ksh: float
    Kp: float
    Ksu: float
    within_limits: bool
    findings: list[Finding]

class RangeRow:
    percent: Optional[float]
    """The share of the Δp range [%]; None for the row at q_min."""
    point: OperatingPoint

class Size:
    """The outcome of size(); the numbers are None unless status is "ok"."""

    status: str
    reason: Optional[str]
    message: Optional[str]
    dp_unit: str
    q_max: float
    dp_max: float
    q_min: Optional[float]
    d20: Optional[float]
    """The bore at 20 °C [mm]."""
    d20_low: Optional[float]
    d20_high: Optional[float]
    exact: Optional[bool]
    qc_target: Optional[float]
    pressure_loss: Optional[float]
    pressure_loss_ratio: Optional[float]
    at_max: Optional[OperatingPoint]
    at_min: Optional[OperatingPoint]

class DpFor:
    """The outcome of dp_for(); the numbers are None unless status is "ok"."""

    status: str
    reason: Optional[str]
    message: Optional[str]
    dp_unit: str
    q: float
    dp: Optional[float]
    dp_low: Optional[float]
    dp_high: Optional[float]
    exact: Optional[bool]
    qc_target: Optional[float]
    point: Optional[OperatingPoint]

class FlowRange:
    """The outcome of flow_range(); rows is empty unless status is "ok"."""

    status: str
    reason: Optional[str]
    message: Optional[str]
    dp_unit: str
    dp_max: float
    q_min: Optional[float]
    rows: list[RangeRow]

def size(
    params: Params,
    q_max: float,
    dp_max: float,
    q_min: Optional[float] = None,
    *,
    decimal_separator: str = ",",
) -> Size:
    """The bore d20 giving q_max [m³/h] at dp_max (the file's Δp unit), as
    gasflow-calc size."""

def dp_for(params: Params, q: float, *, decimal_separator: str = ",") -> DpFor:
    """The Δp at which the plate gives q [m³/h], as gasflow-calc dp."""

def flow_range(
    params: Params,
    dp_max: float,
    q_min: Optional[float] = None,
    *,
    decimal_separator: str = ",",
) -> FlowRange:
    """The flow range at 100…10 % of dp_max (and at q_min), as gasflow-calc range."""
