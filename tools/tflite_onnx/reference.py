"""A small NumPy interpreter of a TFLite graph (from tflite_reader), written
from each operator's TFLite definition and sharing nothing with the ONNX
conversion but the reader and TFLite's padding rules: channel-last tensors,
float64 arithmetic. It runs the operators
the converter knows and is the yardstick the converted graph is checked
against.
"""
import numpy as np

from tflite_reader import TfliteError, same_padding, transpose_conv_params, transpose_padding


def _activation(kind, x):
    if kind == "NONE":
        return x
    if kind == "RELU":
        return np.maximum(x, 0)
    if kind == "RELU6":
        return np.clip(x, 0, 6)
    raise TfliteError(f"the fused activation {kind}")


def _pad(x, top, bottom, left, right):
    return np.pad(x, ((0, 0), (top, bottom), (left, right), (0, 0)))


def _window_padding(options, size_h, size_w, kh, kw, dh=1, dw=1):
    if options["padding"] == "VALID":
        return 0, 0, 0, 0
    top, bottom = same_padding(size_h, kh, options["stride_h"], dh)
    left, right = same_padding(size_w, kw, options["stride_w"], dw)
    return top, bottom, left, right


def conv2d(x, w, b, o):
    """w: [out, kh, kw, in]."""
    _, h, wd, _ = x.shape
    out_c, kh, kw, _ = w.shape
    sh, sw, dh, dw = o["stride_h"], o["stride_w"], o["dilation_h"], o["dilation_w"]
    top, bottom, left, right = _window_padding(o, h, wd, kh, kw, dh, dw)
    xp = _pad(x, top, bottom, left, right)
    oh = (xp.shape[1] - ((kh - 1) * dh + 1)) // sh + 1
    ow = (xp.shape[2] - ((kw - 1) * dw + 1)) // sw + 1
    y = np.zeros((x.shape[0], oh, ow, out_c))
    for i in range(kh):
        for j in range(kw):
            patch = xp[:, i * dh:i * dh + sh * (oh - 1) + 1:sh, j * dw:j * dw + sw * (ow - 1) + 1:sw, :]
            y += patch @ w[:, i, j, :].T
    return y + (b if b is not None else 0)


def depthwise_conv2d(x, w, b, o):
    """w: [1, kh, kw, in * multiplier]; output channel c * m + k reads input c."""
    _, h, wd, channels = x.shape
    _, kh, kw, _ = w.shape
    m = o["depth_multiplier"]
    sh, sw, dh, dw = o["stride_h"], o["stride_w"], o["dilation_h"], o["dilation_w"]
    top, bottom, left, right = _window_padding(o, h, wd, kh, kw, dh, dw)
    xp = np.repeat(_pad(x, top, bottom, left, right), m, axis=3)
    oh = (xp.shape[1] - ((kh - 1) * dh + 1)) // sh + 1
    ow = (xp.shape[2] - ((kw - 1) * dw + 1)) // sw + 1
    y = np.zeros((x.shape[0], oh, ow, channels * m))
    for i in range(kh):
        for j in range(kw):
            y += xp[:, i * dh:i * dh + sh * (oh - 1) + 1:sh, j * dw:j * dw + sw * (ow - 1) + 1:sw, :] * w[0, i, j, :]
    return y + (b if b is not None else 0)


def average_pool2d(x, o):
    """The mean of each window's cells inside the picture."""
    _, h, wd, _ = x.shape
    kh, kw, sh, sw = o["filter_h"], o["filter_w"], o["stride_h"], o["stride_w"]
    top, bottom, left, right = _window_padding(o, h, wd, kh, kw)
    xp = _pad(x, top, bottom, left, right)
    inside = _pad(np.ones((1, h, wd, 1)), top, bottom, left, right)
    oh, ow = (xp.shape[1] - kh) // sh + 1, (xp.shape[2] - kw) // sw + 1
    total = np.zeros((x.shape[0], oh, ow, x.shape[3]))
    count = np.zeros((1, oh, ow, 1))
    for i in range(kh):
        for j in range(kw):
            total += xp[:, i:i + sh * (oh - 1) + 1:sh, j:j + sw * (ow - 1) + 1:sw, :]
            count += inside[:, i:i + sh * (oh - 1) + 1:sh, j:j + sw * (ow - 1) + 1:sw, :]
    return total / count


def _bilinear_axis(out_size, in_size, align_corners, half_pixel):
    """TFLite's source positions of one axis: lower and upper index, weight."""
    if align_corners and out_size > 1:
        scale = (in_size - 1) / (out_size - 1)
    else:
        scale = in_size / out_size
    positions = np.arange(out_size, dtype=np.float64)
    source = ((positions + 0.5) * scale - 0.5) if half_pixel else positions * scale
    lower = np.floor(source)
    weight = source - lower
    low = np.clip(lower, 0, in_size - 1).astype(int)
    high = np.clip(np.ceil(source), 0, in_size - 1).astype(int)
    return low, high, weight


def resize_bilinear(x, new_h, new_w, o):
    _, h, w, _ = x.shape
    y0, y1, ty = _bilinear_axis(new_h, h, o["align_corners"], o["half_pixel_centers"])
    x0, x1, tx = _bilinear_axis(new_w, w, o["align_corners"], o["half_pixel_centers"])
    top = x[:, y0][:, :, x0] * (1 - tx)[None, None, :, None] + x[:, y0][:, :, x1] * tx[None, None, :, None]
    bottom = x[:, y1][:, :, x0] * (1 - tx)[None, None, :, None] + x[:, y1][:, :, x1] * tx[None, None, :, None]
    return top * (1 - ty)[None, :, None, None] + bottom * ty[None, :, None, None]


def transpose_conv2d_bias(x, w, b, params, out_h, out_w):
    """The adjoint of a convolution with w ([out, kh, kw, in]) plus the bias:
    every input cell spreads over a kh x kw block of the full result, of
    which TFLite keeps out_h x out_w after its padding."""
    padding, sw, sh = params
    n, h, wd, _ = x.shape
    out_c, kh, kw, _ = w.shape
    full = np.zeros((n, (h - 1) * sh + kh, (wd - 1) * sw + kw, out_c))
    for i in range(kh):
        for j in range(kw):
            full[:, i:i + sh * (h - 1) + 1:sh, j:j + sw * (wd - 1) + 1:sw, :] += x @ w[:, i, j, :].T
    top = left = 0
    if padding == "SAME":
        top, _ = transpose_padding(h, out_h, kh, sh)
        left, _ = transpose_padding(wd, out_w, kw, sw)
    return full[:, top:top + out_h, left:left + out_w, :] + b


def run(model, picture):
    """The TFLite graph's output for one channel-last input."""
    values = {}
    for t in model.tensors:
        if t.data is not None:
            values[t.index] = t.data.astype(np.float64) if t.dtype is not np.int32 else t.data
    values[model.inputs[0]] = np.asarray(picture, np.float64)
    for op in model.operators:
        a = [values[i] if i >= 0 else None for i in op.inputs]
        o = op.options
        code = op.code
        if code == "DEQUANTIZE":
            y = a[0].astype(np.float64)
        elif code == "CONV_2D":
            y = _activation(o["activation"], conv2d(a[0], a[1], a[2] if len(a) > 2 else None, o))
        elif code == "DEPTHWISE_CONV_2D":
            y = _activation(o["activation"], depthwise_conv2d(a[0], a[1], a[2] if len(a) > 2 else None, o))
        elif code == "AVERAGE_POOL_2D":
            y = _activation(o["activation"], average_pool2d(a[0], o))
        elif code == "ADD":
            y = _activation(o["activation"], a[0] + a[1])
        elif code == "MUL":
            y = _activation(o["activation"], a[0] * a[1])
        elif code in ("RELU", "RELU6"):
            y = _activation(code, a[0])
        elif code == "HARD_SWISH":
            y = a[0] * np.clip(a[0] + 3, 0, 6) / 6
        elif code == "LOGISTIC":
            y = 1 / (1 + np.exp(-a[0]))
        elif code == "RESIZE_BILINEAR":
            y = resize_bilinear(a[0], int(a[1][0]), int(a[1][1]), o)
        elif code == "Convolution2DTransposeBias":
            _, out_h, out_w, _ = model.tensors[op.outputs[0]].shape
            y = transpose_conv2d_bias(a[0], a[1], a[2], transpose_conv_params(op.custom_options), out_h, out_w)
        else:
            raise TfliteError(f"the operator {code} has no reference")
        expected = model.tensors[op.outputs[0]].shape
        if list(y.shape) != list(expected):
            raise TfliteError(f"{code} made {list(y.shape)} where the file says {expected}")
        values[op.outputs[0]] = y
    return values[model.outputs[0]]
