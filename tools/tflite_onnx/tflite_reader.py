"""A small reader of TensorFlow Lite model files (flatbuffers with the file
identifier "TFL3"): the first subgraph's tensors with their buffers, and its
operators with their codes, inputs, outputs and options.

Fields are read by their position in each table of the TFLite schema, so
only what the converter needs is read; a table the file leaves out reads
as the schema's defaults.
"""
import struct
from dataclasses import dataclass, field

import flatbuffers
import numpy as np
from flatbuffers import number_types as N
from flatbuffers.table import Table

# TensorType
TENSOR_TYPES = {
    0: np.float32,
    1: np.float16,
    2: np.int32,
    3: np.uint8,
    4: np.int64,
    6: np.bool_,
    7: np.int16,
    9: np.int8,
    10: np.float64,
}

# BuiltinOperator codes of the operators the converter knows.
BUILTIN_NAMES = {
    0: "ADD",
    1: "AVERAGE_POOL_2D",
    3: "CONV_2D",
    4: "DEPTHWISE_CONV_2D",
    6: "DEQUANTIZE",
    14: "LOGISTIC",
    18: "MUL",
    19: "RELU",
    21: "RELU6",
    23: "RESIZE_BILINEAR",
    32: "CUSTOM",
    117: "HARD_SWISH",
}

# Padding and ActivationFunctionType
PADDING = {0: "SAME", 1: "VALID"}
ACTIVATION = {0: "NONE", 1: "RELU", 2: "RELU_N1_TO_1", 3: "RELU6", 4: "TANH", 5: "SIGN_BIT"}


class TfliteError(Exception):
    pass


@dataclass
class Tensor:
    index: int
    name: str
    shape: list
    dtype: object
    data: object = None  # a NumPy array for a tensor with a buffer


@dataclass
class Operator:
    code: str  # the builtin name, or the custom code of a CUSTOM operator
    inputs: list  # tensor indices, -1 for an optional input left out
    outputs: list
    options: dict = field(default_factory=dict)
    custom_options: bytes = b""


@dataclass
class Model:
    tensors: list
    inputs: list
    outputs: list
    operators: list


class _Table:
    """A flatbuffers table read by field position (slot 0, 1, ...)."""

    def __init__(self, buf, pos):
        self.t = Table(buf, pos)

    def _offset(self, slot):
        return self.t.Offset(4 + 2 * slot)

    def scalar(self, slot, flags, default):
        o = self._offset(slot)
        return self.t.Get(flags, self.t.Pos + o) if o else default

    def string(self, slot):
        o = self._offset(slot)
        return self.t.String(self.t.Pos + o).decode("utf-8") if o else ""

    def table(self, slot):
        o = self._offset(slot)
        return _Table(self.t.Bytes, self.t.Indirect(self.t.Pos + o)) if o else None

    def vector_len(self, slot):
        o = self._offset(slot)
        return self.t.VectorLen(o) if o else 0

    def numbers(self, slot, flags):
        o = self._offset(slot)
        if not o:
            return np.zeros(0, N.to_numpy_type(flags))
        return self.t.GetVectorAsNumpy(flags, o)

    def tables(self, slot):
        o = self._offset(slot)
        if not o:
            return []
        start, count = self.t.Vector(o), self.t.VectorLen(o)
        return [_Table(self.t.Bytes, self.t.Indirect(start + 4 * i)) for i in range(count)]


class _Absent:
    """A table the file leaves out: every field its default."""

    def scalar(self, slot, flags, default):
        return default


def _options(code, table):
    """The builtin options of the operators the converter knows."""
    if table is None:
        table = _Absent()
    i8, i32, b = N.Int8Flags, N.Int32Flags, N.BoolFlags
    if code == "CONV_2D":
        return dict(padding=PADDING[table.scalar(0, i8, 0)], stride_w=table.scalar(1, i32, 0),
                    stride_h=table.scalar(2, i32, 0), activation=ACTIVATION[table.scalar(3, i8, 0)],
                    dilation_w=table.scalar(4, i32, 1), dilation_h=table.scalar(5, i32, 1))
    if code == "DEPTHWISE_CONV_2D":
        return dict(padding=PADDING[table.scalar(0, i8, 0)], stride_w=table.scalar(1, i32, 0),
                    stride_h=table.scalar(2, i32, 0), depth_multiplier=table.scalar(3, i32, 0),
                    activation=ACTIVATION[table.scalar(4, i8, 0)], dilation_w=table.scalar(5, i32, 1),
                    dilation_h=table.scalar(6, i32, 1))
    if code == "AVERAGE_POOL_2D":
        return dict(padding=PADDING[table.scalar(0, i8, 0)], stride_w=table.scalar(1, i32, 0),
                    stride_h=table.scalar(2, i32, 0), filter_w=table.scalar(3, i32, 0),
                    filter_h=table.scalar(4, i32, 0), activation=ACTIVATION[table.scalar(5, i8, 0)])
    if code in ("ADD", "MUL"):
        return dict(activation=ACTIVATION[table.scalar(0, i8, 0)])
    if code == "RESIZE_BILINEAR":
        # Slots 0 and 1 (new_height, new_width) are deprecated: the size is the second input.
        return dict(align_corners=bool(table.scalar(2, b, False)), half_pixel_centers=bool(table.scalar(3, b, False)))
    return {}


def read_tflite(data):
    """The first subgraph of a TFLite file's bytes as a `Model`."""
    buf = bytearray(data)
    if len(buf) < 8 or bytes(buf[4:8]) != b"TFL3":
        raise TfliteError("not a TensorFlow Lite model (no TFL3 identifier)")
    root = _Table(buf, flatbuffers.encode.Get(N.UOffsetTFlags.packer_type, buf, 0))
    # Model: version, operator_codes, subgraphs, description, buffers, ...
    codes = []
    for oc in root.tables(1):
        # OperatorCode: deprecated_builtin_code (byte), custom_code, version, builtin_code (int)
        builtin = max(oc.scalar(0, N.Int8Flags, 0), oc.scalar(3, N.Int32Flags, 0))
        custom = oc.string(1)
        codes.append(custom if builtin == 32 else BUILTIN_NAMES.get(builtin, f"BUILTIN_{builtin}"))
    buffers = []
    for bt in root.tables(4):
        # Buffer: data, offset, size (offset and size for data stored after the flatbuffer)
        offset, size = bt.scalar(1, N.Uint64Flags, 0), bt.scalar(2, N.Uint64Flags, 0)
        if offset > 1:
            buffers.append(bytes(buf[offset:offset + size]))
        else:
            buffers.append(bytes(bt.numbers(0, N.Uint8Flags)))
    subgraphs = root.tables(2)
    if not subgraphs:
        raise TfliteError("the model has no subgraph")
    sg = subgraphs[0]
    # SubGraph: tensors, inputs, outputs, operators, name
    tensors = []
    for i, tt in enumerate(sg.tables(0)):
        # Tensor: shape, type, buffer, name, quantization, is_variable, sparsity, shape_signature
        type_code = tt.scalar(1, N.Int8Flags, 0)
        if type_code not in TENSOR_TYPES:
            raise TfliteError(f"tensor {i} has the unsupported type {type_code}")
        if tt.table(6) is not None:
            raise TfliteError(f"tensor {i} is sparse")
        tensor = Tensor(i, tt.string(3), [int(d) for d in tt.numbers(0, N.Int32Flags)], TENSOR_TYPES[type_code])
        raw = buffers[tt.scalar(2, N.Uint32Flags, 0)] if buffers else b""
        if raw:
            tensor.data = np.frombuffer(raw, tensor.dtype).reshape(tensor.shape).copy()
        tensors.append(tensor)
    operators = []
    for ot in sg.tables(3):
        # Operator: opcode_index, inputs, outputs, builtin_options_type, builtin_options, custom_options, ...
        code = codes[ot.scalar(0, N.Uint32Flags, 0)]
        op = Operator(code, [int(v) for v in ot.numbers(1, N.Int32Flags)], [int(v) for v in ot.numbers(2, N.Int32Flags)])
        op.options = _options(code, ot.table(4))
        op.custom_options = bytes(ot.numbers(5, N.Uint8Flags))
        operators.append(op)
    return Model(tensors, [int(v) for v in sg.numbers(1, N.Int32Flags)], [int(v) for v in sg.numbers(2, N.Int32Flags)],
                 operators)


# --- how TFLite works out paddings and reads custom parameters ------------------
def same_padding(size, kernel, stride, dilation=1):
    """TFLite's SAME padding of one axis: (before, after)."""
    effective = (kernel - 1) * dilation + 1
    out = (size + stride - 1) // stride
    total = max((out - 1) * stride + effective - size, 0)
    return total // 2, total - total // 2


def transpose_padding(size, out, kernel, stride):
    """What a transposed convolution crops of its full result on one axis."""
    total = max((size - 1) * stride + kernel - out, 0)
    return total // 2, total - total // 2


def transpose_conv_params(custom_options):
    """Convolution2DTransposeBias keeps TfLiteTransposeConvParams as raw
    bytes: padding (1 SAME, 2 VALID), stride width, stride height."""
    if len(custom_options) < 12:
        raise TfliteError("Convolution2DTransposeBias without its parameters")
    padding, stride_w, stride_h = struct.unpack_from("<iii", custom_options)
    if padding not in (1, 2) or stride_w < 1 or stride_h < 1:
        raise TfliteError(f"Convolution2DTransposeBias with padding {padding}, strides {stride_w} x {stride_h}")
    return ("SAME" if padding == 1 else "VALID"), stride_w, stride_h
