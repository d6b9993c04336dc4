"""Turns a TFLite graph (from tflite_reader) into an equivalent ONNX graph.

The ONNX graph keeps the TFLite graph's interface (channel-last input and
output) and runs channel-first inside: one Transpose at the entry and one at
the exit, and every weight turned to ONNX's layout while converting. float16
weights behind DEQUANTIZE stay float16 initializers behind a Cast, as in the
file. Every shape of the TFLite graph is static, so paddings are worked out
here, exactly as TFLite works them out.

Operators: CONV_2D, DEPTHWISE_CONV_2D, AVERAGE_POOL_2D, ADD, MUL, RELU,
RELU6, HARD_SWISH, LOGISTIC, RESIZE_BILINEAR (align corners, half-pixel
centres or neither), DEQUANTIZE of float16 constants, and MediaPipe's custom
Convolution2DTransposeBias. Anything else is refused by name.
"""
import numpy as np
from onnx import TensorProto, helper, numpy_helper

from tflite_reader import TfliteError, same_padding, transpose_conv_params, transpose_padding

OPSET = 17
NHWC_TO_NCHW = [0, 3, 1, 2]
NCHW_TO_NHWC = [0, 2, 3, 1]


class _Builder:
    def __init__(self, model, prefix):
        self.model = model
        self.prefix = prefix
        self.nodes = []
        self.initializers = []
        self.made = {}  # (tensor index, layout) -> ONNX name of a constant
        # DEQUANTIZE outputs of float16 constants: tensor index -> float16 array
        self.half = {}

    def name(self, index):
        return f"{self.prefix}t{index}"

    def node(self, op, inputs, outputs, **attributes):
        self.nodes.append(helper.make_node(op, inputs, outputs, name=f"{self.prefix}n{len(self.nodes)}", **attributes))

    def constant(self, array, name):
        self.initializers.append(numpy_helper.from_array(np.ascontiguousarray(array), name))
        return name

    def tensor(self, index):
        return self.model.tensors[index]

    def weight(self, index, layout=None):
        """A constant input in ONNX's layout (`layout` is a transpose of its
        axes); float16 ones come through a Cast to float."""
        key = (index, tuple(layout) if layout else None)
        if key in self.made:
            return self.made[key]
        suffix = "" if layout is None else "_" + "".join(map(str, layout))
        if index in self.half:
            data = self.half[index]
            data = data.transpose(layout) if layout else data
            half = self.constant(data, self.name(index) + suffix + "_f16")
            out = self.name(index) + suffix
            self.node("Cast", [half], [out], to=TensorProto.FLOAT)
        else:
            data = self.tensor(index).data
            if data is None:
                raise TfliteError(f"tensor {index} ({self.tensor(index).name}) should be a constant")
            data = data.astype(np.float32)
            out = self.constant(data.transpose(layout) if layout else data, self.name(index) + suffix)
        self.made[key] = out
        return out

    def operand(self, index):
        """An input of an elementwise operator: an activation, already channel-first."""
        if index in self.half or self.tensor(index).data is not None:
            raise TfliteError(f"a constant operand ({self.tensor(index).name}) of an elementwise operator")
        return self.name(index)

    def activation(self, kind, value, out):
        if kind == "RELU":
            self.node("Relu", [value], [out])
        elif kind == "RELU6":
            low = self.constant(np.array(0, np.float32), f"{out}_low")
            high = self.constant(np.array(6, np.float32), f"{out}_high")
            self.node("Clip", [value, low, high], [out])
        else:
            raise TfliteError(f"the fused activation {kind}")

    def fused(self, op, out_index):
        """The name an operator writes to before its fused activation."""
        out = self.name(out_index)
        if op.options.get("activation", "NONE") == "NONE":
            return out, lambda: None
        raw = out + "_raw"
        return raw, lambda: self.activation(op.options["activation"], raw, out)

    # --- operators -----------------------------------------------------------
    def conv(self, op, depthwise):
        x, w, b = op.inputs[0], op.inputs[1], op.inputs[2] if len(op.inputs) > 2 else -1
        _, height, width, channels = self.tensor(x).shape
        _, kh, kw, _ = self.tensor(w).shape  # [out, kh, kw, in], or [1, kh, kw, channels] when depthwise
        o = op.options
        pads = [0, 0, 0, 0]
        if o["padding"] == "SAME":
            top, bottom = same_padding(height, kh, o["stride_h"], o["dilation_h"])
            left, right = same_padding(width, kw, o["stride_w"], o["dilation_w"])
            pads = [top, left, bottom, right]
        # ONNX wants [out, in / group, kh, kw].
        inputs = [self.name(x), self.weight(w, [3, 0, 1, 2] if depthwise else [0, 3, 1, 2])]
        if b >= 0:
            inputs.append(self.weight(b))
        out, finish = self.fused(op, op.outputs[0])
        attributes = dict(kernel_shape=[kh, kw], strides=[o["stride_h"], o["stride_w"]],
                          dilations=[o["dilation_h"], o["dilation_w"]], pads=pads)
        if depthwise:
            if self.tensor(w).shape[3] != channels * o["depth_multiplier"]:
                raise TfliteError("a depthwise filter that does not match its input")
            attributes["group"] = channels
        self.node("Conv", inputs, [out], **attributes)
        finish()

    def transpose_conv_bias(self, op):
        x, w, b = op.inputs
        padding, stride_w, stride_h = transpose_conv_params(op.custom_options)
        _, height, width, _ = self.tensor(x).shape
        _, out_h, out_w, _ = self.tensor(op.outputs[0]).shape
        _, kh, kw, _ = self.tensor(w).shape
        pads = [0, 0, 0, 0]
        if padding == "SAME":
            top, bottom = transpose_padding(height, out_h, kh, stride_h)
            left, right = transpose_padding(width, out_w, kw, stride_w)
            pads = [top, left, bottom, right]
        # TFLite's filter is [out, kh, kw, in]; ONNX's [in, out, kh, kw].
        self.node("ConvTranspose", [self.name(x), self.weight(w, [3, 0, 1, 2]), self.weight(b)], [self.name(op.outputs[0])],
                  kernel_shape=[kh, kw], strides=[stride_h, stride_w], pads=pads)
        full_h, full_w = (height - 1) * stride_h + kh - pads[0] - pads[2], (width - 1) * stride_w + kw - pads[1] - pads[3]
        if (full_h, full_w) != (out_h, out_w):
            raise TfliteError(f"a transposed convolution of {full_h} x {full_w} where the file says {out_h} x {out_w}")

    def average_pool(self, op):
        o = op.options
        x = op.inputs[0]
        _, height, width, _ = self.tensor(x).shape
        out, finish = self.fused(op, op.outputs[0])
        if o["padding"] == "VALID" and (o["filter_h"], o["filter_w"]) == (height, width):
            self.node("GlobalAveragePool", [self.name(x)], [out])
        else:
            pads = [0, 0, 0, 0]
            if o["padding"] == "SAME":
                top, bottom = same_padding(height, o["filter_h"], o["stride_h"])
                left, right = same_padding(width, o["filter_w"], o["stride_w"])
                pads = [top, left, bottom, right]
            # TFLite divides by the cells inside the picture only.
            self.node("AveragePool", [self.name(x)], [out], kernel_shape=[o["filter_h"], o["filter_w"]],
                      strides=[o["stride_h"], o["stride_w"]], pads=pads, count_include_pad=0)
        finish()

    def resize_bilinear(self, op):
        x, size = op.inputs
        new_h, new_w = (int(v) for v in self.tensor(size).data)
        n, _, _, c = self.tensor(x).shape
        o = op.options
        mode = "align_corners" if o["align_corners"] else "half_pixel" if o["half_pixel_centers"] else "asymmetric"
        sizes = self.constant(np.array([n, c, new_h, new_w], np.int64), self.name(op.outputs[0]) + "_sizes")
        self.node("Resize", [self.name(x), "", "", sizes], [self.name(op.outputs[0])], mode="linear",
                  coordinate_transformation_mode=mode)

    def elementwise(self, op, onnx_op):
        out, finish = self.fused(op, op.outputs[0])
        self.node(onnx_op, [self.operand(i) for i in op.inputs], [out])
        finish()

    def convert(self, op):
        code = op.code
        if code == "DEQUANTIZE":
            source = self.tensor(op.inputs[0])
            if source.dtype is not np.float16 or source.data is None:
                raise TfliteError("DEQUANTIZE of anything but a float16 constant")
            self.half[op.outputs[0]] = source.data
        elif code in ("CONV_2D", "DEPTHWISE_CONV_2D"):
            self.conv(op, depthwise=code == "DEPTHWISE_CONV_2D")
        elif code == "Convolution2DTransposeBias":
            self.transpose_conv_bias(op)
        elif code == "AVERAGE_POOL_2D":
            self.average_pool(op)
        elif code == "ADD":
            self.elementwise(op, "Add")
        elif code == "MUL":
            self.elementwise(op, "Mul")
        elif code in ("RELU", "RELU6"):
            self.activation(code, self.name(op.inputs[0]), self.name(op.outputs[0]))
        elif code == "HARD_SWISH":
            self.node("HardSwish", [self.name(op.inputs[0])], [self.name(op.outputs[0])])
        elif code == "LOGISTIC":
            self.node("Sigmoid", [self.name(op.inputs[0])], [self.name(op.outputs[0])])
        elif code == "RESIZE_BILINEAR":
            self.resize_bilinear(op)
        else:
            raise TfliteError(f"the operator {code} has no conversion")


def convert_graph(model, input_name, output_name, prefix=""):
    """Nodes and initializers computing the TFLite graph from the channel-last
    tensor `input_name` into the channel-last `output_name`."""
    if len(model.inputs) != 1 or len(model.outputs) != 1:
        raise TfliteError("a graph with more than one input or output")
    for index in model.inputs + model.outputs:
        if len(model.tensors[index].shape) != 4:
            raise TfliteError("an input or output that is not a picture")
    b = _Builder(model, prefix)
    b.node("Transpose", [input_name], [b.name(model.inputs[0])], perm=NHWC_TO_NCHW)
    for op in model.operators:
        for index in op.outputs:
            if len(b.tensor(index).shape) != 4 and op.code != "DEQUANTIZE":
                raise TfliteError(f"{op.code} writes a tensor of rank {len(b.tensor(index).shape)}")
        b.convert(op)
    b.node("Transpose", [b.name(model.outputs[0])], [output_name], perm=NCHW_TO_NHWC)
    return b.nodes, b.initializers


def make_model(graph):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name="lumenfold tflite_onnx")
    model.ir_version = 8
    return model


def convert_model(model):
    """The TFLite graph as an ONNX model with the same interface."""
    input_tensor, output_tensor = model.tensors[model.inputs[0]], model.tensors[model.outputs[0]]
    nodes, initializers = convert_graph(model, "input", "output", prefix="m_")
    graph = helper.make_graph(
        nodes, "tflite", [helper.make_tensor_value_info("input", TensorProto.FLOAT, input_tensor.shape)],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, output_tensor.shape)], initializers)
    return make_model(graph)
